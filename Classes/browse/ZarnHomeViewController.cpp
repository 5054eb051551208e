#include "Classes/browse/ZarnHomeViewController.h"

ZarnHomeViewController::ZarnHomeViewController() : NotBuiltYetViewController("ZarnHomeViewController") {}
