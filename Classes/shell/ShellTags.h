#pragma once
// The fixed tags by which the shell's alerts, sheets and special views are found again.

namespace zarn {

inline constexpr int kRequestFailedAlertTag = 100;
inline constexpr int kNoInternetAlertTag = 200;
inline constexpr int kHUDAlertViewTag = 500;
inline constexpr int kWrongRegionAlertTag = 1208090002;
inline constexpr int kUpdateAlertTag = 1208090004;
inline constexpr int kAddToPlaylistSheetTag = 1208090005;
inline constexpr int kPushAlertTag = 1208090006;
inline constexpr int kAddToPlaylistToastTag = 1208090009;
inline constexpr int kStyledButtonIconTag = 100001;
inline constexpr int kNavigationBarBackgroundTag = 6183746;

}  // namespace zarn
