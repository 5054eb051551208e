#include "Classes/browse/OriginalsViewController.h"

OriginalsViewController::OriginalsViewController() : NotBuiltYetViewController("OriginalsViewController") {}
