// Every text the player sees, exactly as the product states it.
#pragma once

namespace quorvane::app {

inline constexpr char kMainCaptionPrefix[] = "QuorvaneIIStelmire桌面版 ByTobrin QQ";
inline constexpr char kMainCaptionSuffix[] = "   F5刷新网页哦~";
inline constexpr char kLaunchButtonCaption[] = "启动QuorvaneII桌面版";
inline constexpr char kNotStartedText[] = "尚未启动";
inline constexpr char kStatusFontFace[] = "微软雅黑";

inline constexpr char kLoadingCoreText[] = "加载核心文件中……";
inline constexpr char kLoadingControlText[] = "加载主控文件中……";
inline constexpr char kLoadingPagesText[] = "加载网页文件中……";
inline constexpr char kLoadingRefreshText[] = "加载刷新文件中……";
inline constexpr char kCheckingEnvironmentText[] = "检测运行环境中……";
inline constexpr char kReadyText[] = "准备启动……";

inline constexpr char kReminderText[] = "F5刷新网页哦~";
inline constexpr char kReminderTitle[] = "Tobrin提示您：";

// A second start that cannot bring the running game forward.
inline constexpr char kOpenOnAnotherScreenText[] = "游戏已在另一个屏幕上打开，请到那里继续游戏。";
inline constexpr char kStillClosingText[] = "游戏正在关闭，请稍后再打开。";

}  // namespace quorvane::app
