#include "Classes/playlists/PlaylistViewController.h"

PlaylistViewController::PlaylistViewController() : NotBuiltYetViewController("PlaylistViewController") {}
