#include "Classes/browse/VideoListViewController.h"

VideoListViewController::VideoListViewController() : NotBuiltYetViewController("VideoListViewController") {}
