#include "Classes/playlists/MatchesViewController.h"

MatchesViewController::MatchesViewController() : NotBuiltYetViewController("MatchesViewController") {}
