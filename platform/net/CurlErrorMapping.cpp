/*
 * Turns libcurl result codes into HttpErrorCode values from a fixed table; a failed connect is
 * split by the OS errno, and any code not listed, CURLE_OK included, becomes Unknown.
 */
#include "platform/net/CurlErrorMapping.h"

#include "platform/net/HttpError.h"

#include <cerrno>
#include <curl/curl.h>
#include <map>

namespace platform {

namespace {

// An unreachable or down network reads as no internet connection and ETIMEDOUT as a time-out;
// anything else, ECONNREFUSED for one, becomes cannot connect to host.
int connectFailure(int osErrno) {
    switch (osErrno) {
    case ENETUNREACH:
    case ENETDOWN:
    case EHOSTUNREACH:
        return HttpErrorCode::NotConnectedToInternet;
    case ETIMEDOUT:
        return HttpErrorCode::TimedOut;
    default:
        return HttpErrorCode::CannotConnectToHost;
    }
}

} // namespace

int errorCodeForCurl(int curlCode, int osErrno) {
    // Built once on the first call and only read afterwards.
    static const std::map<int, int> codes = {
        {CURLE_URL_MALFORMAT, HttpErrorCode::BadURL},
        {CURLE_UNSUPPORTED_PROTOCOL, HttpErrorCode::UnsupportedURL},
        {CURLE_COULDNT_RESOLVE_HOST, HttpErrorCode::CannotFindHost},
        {CURLE_COULDNT_RESOLVE_PROXY, HttpErrorCode::CannotFindHost},
        {CURLE_OPERATION_TIMEDOUT, HttpErrorCode::TimedOut},
        {CURLE_PARTIAL_FILE, HttpErrorCode::NetworkConnectionLost},
        {CURLE_GOT_NOTHING, HttpErrorCode::NetworkConnectionLost},
        {CURLE_RECV_ERROR, HttpErrorCode::NetworkConnectionLost},
        {CURLE_SEND_ERROR, HttpErrorCode::NetworkConnectionLost},
        // Our write callback refuses the byte past the cap; curl refuses a declared length.
        {CURLE_WRITE_ERROR, HttpErrorCode::DataLengthExceedsMaximum},
        {CURLE_FILESIZE_EXCEEDED, HttpErrorCode::DataLengthExceedsMaximum},
        {CURLE_READ_ERROR, HttpErrorCode::FileDoesNotExist},
        {CURLE_PEER_FAILED_VERIFICATION, HttpErrorCode::ServerCertificateUntrusted},
        {CURLE_SSL_CACERT_BADFILE, HttpErrorCode::ServerCertificateUntrusted},
        {CURLE_SSL_CONNECT_ERROR, HttpErrorCode::SecureConnectionFailed},
        {CURLE_ABORTED_BY_CALLBACK, HttpErrorCode::Cancelled},
    };
    // Kept out of the table because its answer depends on osErrno rather than on the curl code
    // alone.
    if (curlCode == CURLE_COULDNT_CONNECT)
        return connectFailure(osErrno);
    auto it = codes.find(curlCode);
    return it == codes.end() ? HttpErrorCode::Unknown : it->second;
}

} // namespace platform
