#include "Classes/browse/MusicMapViewController.h"

MusicMapViewController::MusicMapViewController() : NotBuiltYetViewController("MusicMapViewController") {}
