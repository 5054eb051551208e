#include "Classes/account/SettingsAndInfoContainerViewController.h"

SettingsAndInfoContainerViewController::SettingsAndInfoContainerViewController()
    : NotBuiltYetViewController("SettingsAndInfoContainerViewController") {}
