#pragma once

#include "sandbox/Actions.h"
#include "sandbox/FaultTable.h"
#include "sandbox/Pictures.h"

#include <httplib.h>
#include <string>

namespace sandbox {

// The HTTP side: action posts, pictures, admin endpoints, faults and the request log.
class ApiServer {
public:
    static constexpr size_t kMaxBody = 1024 * 1024;

    ApiServer(Store& store, const Pictures& pictures, bool admin);

    // Binds to loopback; answers the port (a free one when port is 0). Throws on failure.
    int bind(int port);
    // Serves until stop(); call from one thread.
    void run();
    // Safe from any thread; ends waits of delayed and hung requests too.
    void stop();

private:
    void routes();
    void action(const httplib::Request& request, httplib::Response& response);
    void admin(const httplib::Request& request, httplib::Response& response);
    void picture(const httplib::Request& request, httplib::Response& response);
    void refusal(const httplib::Request& request, httplib::Response& response);
    void spoil(const Fault& fault, const nlohmann::json& reply, httplib::Response& response);

    httplib::Server http_;
    Actions actions_;
    const Pictures& pictures_;
    FaultTable faults_;
    bool admin_;
};

} // namespace sandbox
