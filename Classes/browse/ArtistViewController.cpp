#include "Classes/browse/ArtistViewController.h"

ArtistViewController::ArtistViewController() : NotBuiltYetViewController("ArtistViewController") {}
