#pragma once

#include <string>

namespace platform {

// Failure codes in the numbering the app acts on (the phone's URL-loading codes, plus the
// JSON reader's 3840). docs/net.md maps each libcurl outcome to one of them.
namespace HttpErrorCode {
constexpr int Unknown = -1;
constexpr int Cancelled = -999;
constexpr int BadURL = -1000;
constexpr int TimedOut = -1001;
constexpr int UnsupportedURL = -1002;
constexpr int CannotFindHost = -1003;
constexpr int CannotConnectToHost = -1004; // connection refused
constexpr int NetworkConnectionLost = -1005;
constexpr int NotConnectedToInternet = -1009;
constexpr int BadServerResponse = -1011;        // a status outside 200-299, redirects included
constexpr int CannotDecodeContentData = -1016;  // a content type the request does not accept
constexpr int FileDoesNotExist = -1100;         // a file part whose file cannot be read
constexpr int DataLengthExceedsMaximum = -1103; // a body over the size cap
constexpr int SecureConnectionFailed = -1200;
constexpr int ServerCertificateUntrusted = -1202;
constexpr int InvalidJSON = 3840;
} // namespace HttpErrorCode

// Why a request failed: the code the app acts on, a text for the log, and the URL.
struct HttpError {
    int code = HttpErrorCode::Unknown;
    std::string description;
    std::string url;
};

} // namespace platform
