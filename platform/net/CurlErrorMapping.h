#pragma once

namespace platform {

// The app's failure code for a libcurl result; osErrno tells a refused connection from
// a network that is down when curl could not connect.
int errorCodeForCurl(int curlCode, int osErrno);

} // namespace platform
