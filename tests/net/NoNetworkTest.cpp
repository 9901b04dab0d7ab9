#include "NetTestSupport.h"
#include "platform/net/CurlTransport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

constexpr int kNoNamespace = 77;

// Runs in a forked child: a fresh network namespace has only a loopback that is down, so
// the kernel answers "network unreachable" even for 127.0.0.1.
[[noreturn]] void requestWithoutANetwork() {
    if (unshare(CLONE_NEWNET) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        _exit(kNoNamespace);
    RunLoop loop;
    HttpClient client(std::make_shared<CurlTransport>(loop), loop);
    auto request = HttpRequest::post("http://127.0.0.1:8080/index.php/Home/Livemanager/workerlogin");
    request.setField("account", "worker");
    auto outcome = sendAndWait(loop, client, request);
    int code = outcome.error ? outcome.error->code : 0;
    std::fprintf(stderr, "code %d: %s\n", code, outcome.error ? outcome.error->description.c_str() : "");
    _exit(code == HttpErrorCode::NotConnectedToInternet ? 0 : 1);
}

TEST(NoNetworkTest, AnUnreachableNetworkFailsWithNotConnected) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        requestWithoutANetwork();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoNamespace)
        GTEST_SKIP() << "this machine does not permit a private network namespace (unshare -n)";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the request in the namespace did not fail with -1009";
}

} // namespace
