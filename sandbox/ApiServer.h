#pragma once

#include "sandbox/Actions.h"
#include "sandbox/BoundedServer.h"
#include "sandbox/FaultTable.h"
#include "sandbox/Pictures.h"

#include <httplib.h>
#include <string>

namespace sandbox {

// The HTTP side: action posts, pictures, admin endpoints, faults and the request log.
class ApiServer {
public:
    // The header an admin request carries the token in. A header, not a field: a web page can
    // post a form or text to loopback, but not with a header of its own choosing.
    static constexpr const char* kTokenHeader = "X-Sandbox-Token";

    // The admin endpoints answer only requests that carry `adminToken`; "" turns them off.
    ApiServer(Store& store, const Pictures& pictures, std::string adminToken, RequestLimits limits);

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
    bool authorised(const httplib::Request& request) const;
    void refusal(const httplib::Request& request, httplib::Response& response);
    void spoil(const Fault& fault, const nlohmann::json& reply, httplib::Response& response);

    BoundedServer http_;
    Actions actions_;
    const Pictures& pictures_;
    FaultTable faults_;
    const std::string adminToken_;
};

} // namespace sandbox
