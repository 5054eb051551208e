#pragma once
// The audience-measurement reports whose labels are fixed: each names one row of the tables in
// ComScoreManager.cpp, which hold the label names and values. The facade's named operations pick a
// row; the wrapper sends it.

namespace zarn {

// Page views with fixed labels ("name", "category", "sub_section", "content_type").
enum class MeasuredPage { Explore, Videos, Artists, Shows, MusicMap, Friends, Matches, Info, Playlist, Search };

// Hidden events whose one label has a fixed value.
enum class MeasuredEvent {
  // "search_events"
  SearchCancel,
  SearchShowAllVideos,
  SearchShowAllArtists,
  SearchAddToPlaylist,
  SearchSuggestion,
  // "left_nav_events"
  LeftNavExpand,
  LeftNavCollapse,
  LeftNavHome,
  LeftNavVideos,
  LeftNavArtists,
  LeftNavShows,
  LeftNavMyPlaylists,
  LeftNavMatches,
  LeftNavMusicMaps,
  LeftNavFriends,
  LeftNavSettings,
  // "setting_events"
  FacebookLoginOff,
  ShowOnFacebookOn,
  ShowOnFacebookOff,
  MusicMatchOn,
  MusicMatchOff,
  // "friends_events"
  FriendsFacebookLogin,
  FriendsSelectFriend,
  FriendsSearchFriends,
  FriendsPlaylistSelected,
  FriendsSavePlaylist,
  FriendsTweetPlaylist,
  FriendsPostPlaylist,
  FriendsInvite,
  // "playlist_page_events"
  PlaylistPageUserPlaylist,
  PlaylistPageSocialPlaylist,
  PlaylistPageEdit,
  PlaylistPageDelete,
  // "music_map_events"
  MusicMapCitySelect,
  MusicMapCityInfo,
  MusicMapVideoSelect,
  // "match_events", "show_page_events"
  MatchPageArtistSelect,
  ShowPageSelectVideo,
  // "browse_videos_events", "browse_artists_events"
  BrowseVideosMostViewedToday,
  BrowseVideosMostLikedToday,
  BrowseVideosSurpriseMe,
  BrowseVideosAllGenres,
  BrowseArtistsMostViewedToday,
  BrowseArtistsMostLikedToday,
  BrowseArtistsAllGenres,
  // "artist_page_events"
  ArtistPagePlayVideo,
  ArtistPageNewPlaylist,
  ArtistPageSocialPlaylist,
  ArtistPageUserPlaylist,
  // "watch_page_events"
  WatchPageInfo,
  WatchPageShare,
  WatchPageShareFacebook,
  WatchPageShareTwitter,
  WatchPageBuy,
  WatchPageAddToPlaylist,
  WatchPageDone,
  WatchPageAirplay,
  WatchPagePlaylistUp,
  WatchPagePlaylistDown,
  // "video_loading_event"
  VideoLoadingBack,
};

// The sign-in screens' page views.
enum class SignInPage { EmailSignup, EmailSignupForm, Login, EmailSignupSuccess };

// The sign-in funnel's hidden events ("user_status_events", "user_status"); the successes store
// their login type.
enum class SignInStep {
  InitiateLogin,
  InitiateSignup,
  InitiateFbSignup,
  InitiateEmailSignup,
  FbLoginSuccess,
  EmailLoginSuccess,
  FbSignupSuccess,
  EmailSignupSuccess,
  FbLinkSuccess,
  FbUnlinkSuccess,
  LogoffSuccess,
};

}  // namespace zarn
