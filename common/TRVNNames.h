#pragma once

// The system's own strings, each written once: notice names and their "type" values, user-defaults
// keys, the garment archive's file name and the API's action paths. The server, the stored files and the
// observers match them byte for byte, so a typo here or a literal elsewhere posts to nobody; use these names
// instead.

namespace notice {
// Refresh notices are named after the observing screen's class.
inline constexpr char grabSingle[] = "TRVNGrabSingleViewController";
inline constexpr char order[] = "TRVNOrderViewController";
inline constexpr char lifeOrder[] = "TRVNLifeOrderViewController";
inline constexpr char my[] = "TRVNMyViewController";
inline constexpr char viewControllerWillChange[] = "ViewControllerWillChange";
inline constexpr char refreshIsWork[] = "refreshIsWork";
inline constexpr char web[] = "web";

// Keys of a notice's object.
inline constexpr char typeKey[] = "type";
inline constexpr char strTypeKey[] = "strType";
inline constexpr char nameKey[] = "name";

// Values under "type" (or "name").
inline constexpr char refresh[] = "刷新";
inline constexpr char timedOut[] = "请求超时";
inline constexpr char refreshState[] = "刷新状态";
inline constexpr char grabbed[] = "接单成功";
inline constexpr char logout[] = "注销";
} // namespace notice

namespace defaultsKey {
inline constexpr char loginInformation[] = "kLoginInformation";
inline constexpr char login[] = "kLogin";
inline constexpr char push[] = "KPush";
inline constexpr char host[] = "HOST_SET";
inline constexpr char devToken[] = "devToken";
inline constexpr char location[] = "kThelatitudeAndLongitude";
inline constexpr char requestSuccess[] = "requestSuccess";
inline constexpr char imageHost[] = "IMAGE_HOST";
inline constexpr char providerHome[] = "PROVIDER_HOME";

// Keys inside "KPush".
inline constexpr char video[] = "video";
inline constexpr char vibration[] = "vibration";
inline constexpr char isWork[] = "boolIsWork";
inline constexpr char startTime[] = "startTime";
inline constexpr char endTime[] = "endTime";
} // namespace defaultsKey

namespace archive {
// The garments chosen for a dry-cleaning order, kept between the picker and the price.
inline constexpr char garments[] = "CustomServiceViewController.text";
} // namespace archive

namespace api {
inline constexpr char workerLogin[] = "index.php/Home/Livemanager/workerlogin";
inline constexpr char setWorkerPwd[] = "index.php/Home/Livemanager/setworkerpwd";
inline constexpr char getWorkOpen[] = "index.php/Home/Livemanager/getworkopen/"; // the slash is the server's
inline constexpr char setWorkOpen[] = "index.php/Home/Livemanager/setworkopen";
inline constexpr char workerOrderList[] = "index.php/Home/Livemanager5_2/workerorderlist";
inline constexpr char checkOrder[] = "index.php/Home/Livemanager5_2/checkorder";
inline constexpr char getRushResult[] = "index.php/Home/Livemanager/getrushresult";
inline constexpr char setOrderPrice[] = "index.php/Home/Livemanager/setorderprice";
inline constexpr char setOrderIsPay[] = "index.php/Home/Livemanager/setorderispay";
inline constexpr char getGanxiType[] = "index.php/Home/Livemanager/getganxitype";
inline constexpr char setOrderPrice2[] = "index.php/Home/Livemanager/setorderprice2";
inline constexpr char updateMsg[] = "index.php/Home/Livemanager/updatemsg";
inline constexpr char feedback[] = "index.php/Home/Livemanager/feedback";
} // namespace api
