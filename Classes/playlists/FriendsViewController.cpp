#include "Classes/playlists/FriendsViewController.h"

FriendsViewController::FriendsViewController() : NotBuiltYetViewController("FriendsViewController") {}
