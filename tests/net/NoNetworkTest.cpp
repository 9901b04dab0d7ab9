/*
 * Sends a login POST from a forked child inside a private network namespace, where even loopback
 * is down, and expects it to fail with the not-connected error. The child's exit code carries the
 * verdict back to the parent, and the test skips where no such namespace can be made.
 */
#include "NetTestSupport.h"
#include "platform/net/CurlTransport.h"

#include <cstdio>
#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(NoNetworkTest, AnUnreachableNetworkFailsWithNotConnected) {
    // The kernel answers "network unreachable" even for 127.0.0.1 when loopback is down.
    auto result = runWithoutANetwork([] {
        RunLoop loop;
        HttpClient client(std::make_shared<CurlTransport>(loop), loop);
        auto request = HttpRequest::post("http://127.0.0.1:8080/login");
        request.setField("account", "worker");
        auto outcome = sendAndWait(loop, client, request);
        // A request that got a response instead of an error counts as code 0, so it fails the
        // check.
        int code = outcome.error ? outcome.error->code : 0;
        std::fprintf(stderr, "code %d: %s\n", code, outcome.error ? outcome.error->description.c_str() : "");
        return code == HttpErrorCode::NotConnectedToInternet ? 0 : 1;
    });
    SKIP_WITHOUT_NAMESPACES(result);
    EXPECT_EQ(*result, 0) << "the request in the namespace did not fail with -1009";
}

} // namespace
