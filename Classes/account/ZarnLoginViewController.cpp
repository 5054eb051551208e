/*
 * Constructs the sign-in landing screen, giving its base its class name.
 */
#include "Classes/account/ZarnLoginViewController.h"

ZarnLoginViewController::ZarnLoginViewController() : NotBuiltYetViewController("ZarnLoginViewController") {}
