#include "sandbox/ApiServer.h"

#include "platform/core/JsonReader.h"
#include "sandbox/Reply.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <openssl/crypto.h>

namespace sandbox {

namespace {

using nlohmann::json;

// Such servers send their JSON as HTML; the app accepts that type among others.
const char* const kReplyType = "text/html; charset=utf-8";
const char* const kAdminPrefix = "/__sandbox/";
const char* const kHomePage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Pelorin</title></head>"
    "<body><h1>Pelorin</h1><p>社区生活服务平台（测试服务器）</p></body></html>";

// What the handler did with the request, for the one log line the logger writes after it.
struct RequestNote {
    std::chrono::steady_clock::time_point start;
    std::string detail;
};
thread_local RequestNote note;

void send(httplib::Response& response, const json& body, const char* type = kReplyType) {
    response.status = 200;
    response.set_content(body.dump(), type);
    note.detail = "status=" + body.value("status", json()).dump();
}

// What a request refused before routing is told, by the HTTP status httplib or the bounded
// server gave it. The app's own mistakes (a bad form, too much of it) come back as the platform
// sends its refusals, over HTTP 200; what only a broken or hostile client does keeps its status.
struct RefusalText {
    int status;
    bool overHttp200;
    const char* msg;
};
const std::array<RefusalText, 5> kRefusalTexts = {{
    {400, true, "表单格式错误"},
    {413, true, "请求内容超过 1 MB"},
    {408, false, "请求超时"},
    {414, false, "请求地址过长"},
    {431, false, "请求头过大"},
}};

bool fromLoopback(const httplib::Request& request) {
    return request.remote_addr == "127.0.0.1" || request.remote_addr == "::1";
}

std::string actionPath(const httplib::Request& request) {
    return request.path.substr(1);
}

Form formOf(const httplib::Request& request) {
    Form form;
    for (const auto& [name, part] : request.files) {
        form.set(name, part.content);
    }
    return form;
}

} // namespace

ApiServer::ApiServer(Store& store, const Pictures& pictures, std::string adminToken, RequestLimits limits)
    : http_(limits), actions_(store), pictures_(pictures), adminToken_(std::move(adminToken)) {
    routes();
}

void ApiServer::routes() {
    http_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        if (request.path.rfind(kAdminPrefix, 0) == 0 && !adminToken_.empty()) {
            admin(request, response);
        } else {
            action(request, response);
        }
    });
    // A stand-in for the provider's home page, so the in-app web page has something of ours to show.
    http_.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kHomePage, "text/html; charset=utf-8");
        note.detail = "home page";
    });
    http_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        picture(request, response);
    });
    // httplib answers malformed and oversized bodies itself; turn those into refusals.
    const auto refuse = [this](const httplib::Request& request, httplib::Response& response) {
        refusal(request, response);
    };
    http_.set_error_handler(refuse);
    http_.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        send(response, reply(kBadRequest, "请求无法处理"));
    });
    const auto log = [](const httplib::Request& request, const httplib::Response& response) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - note.start);
        std::fprintf(
            stderr, "sandbox: %s %s %d %s %lldms\n", request.method.empty() ? "-" : request.method.c_str(),
            request.path.empty() ? "-" : request.path.c_str(), response.status,
            note.detail.empty() ? "-" : note.detail.c_str(), static_cast<long long>(elapsed.count()));
    };
    http_.set_logger(log);
    // A request's time runs from its first byte, also for the ones refused before routing.
    http_.setHooks({[] { note = {std::chrono::steady_clock::now(), {}}; }, refuse, log});
}

void ApiServer::refusal(const httplib::Request& request, httplib::Response& response) {
    const auto text = std::find_if(kRefusalTexts.begin(), kRefusalTexts.end(),
                                   [&response](const RefusalText& t) { return t.status == response.status; });
    if (text == kRefusalTexts.end() || !response.body.empty() ||
        (text->overHttp200 && request.method != "POST")) {
        return;
    }
    const int status = response.status;
    send(response, reply(kBadRequest, text->msg));
    if (!text->overHttp200) {
        response.status = status;
    }
}

// Constant time, so that the answer's timing tells nothing of how much of a guess was right.
bool ApiServer::authorised(const httplib::Request& request) const {
    const std::string token = request.get_header_value(kTokenHeader);
    return token.size() == adminToken_.size() &&
           CRYPTO_memcmp(token.data(), adminToken_.data(), adminToken_.size()) == 0;
}

void ApiServer::action(const httplib::Request& request, httplib::Response& response) {
    const std::string path = actionPath(request);
    if (!Actions::knows(path)) {
        send(response, reply(kNotFound, "没有这个接口"));
        return;
    }
    const auto fault = faults_.take(path);
    if (fault && (fault->mode == FaultMode::Delay || fault->mode == FaultMode::Hang)) {
        faults_.wait(fault->wait);
    }
    json answer;
    if (fault && (fault->mode == FaultMode::Hang || fault->mode == FaultMode::ServerError)) {
        answer = reply(kRefused, "服务器错误"); // the action does not take place
    } else if (!request.is_multipart_form_data()) {
        answer = reply(kBadRequest, "请以 multipart/form-data 表单提交");
    } else {
        answer = actions_.perform(path, formOf(request));
    }
    if (fault && fault->mode != FaultMode::Delay) {
        spoil(*fault, answer, response);
    } else {
        send(response, answer);
    }
}

void ApiServer::spoil(const Fault& fault, const json& answer, httplib::Response& response) {
    send(response, answer);
    note.detail += std::string(" fault=") + faultModeName(fault.mode);
    switch (fault.mode) {
    case FaultMode::Cut: {
        auto body = std::make_shared<std::string>(answer.dump());
        response.body.clear(); // a body set earlier would be sent instead of the provider's
        response.set_content_provider(body->size(), kReplyType,
                                      [body](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset > 0) {
                                              return false; // drops the connection
                                          }
                                          sink.write(body->data(), body->size() / 2);
                                          return true;
                                      });
        break;
    }
    case FaultMode::NotJson:
        response.set_content("<html><body><h1>系统发生错误</h1></body></html>", kReplyType);
        break;
    case FaultMode::NotObject:
        response.set_content(json::array({answer}).dump(), kReplyType);
        break;
    case FaultMode::WrongType:
        response.set_content(answer.dump(), "text/plain; charset=utf-8");
        break;
    case FaultMode::ServerError:
        response.status = 500;
        response.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>", kReplyType);
        break;
    case FaultMode::WrongKinds:
    case FaultMode::Missing:
        response.set_content(reshaped(fault.mode, answer).dump(), kReplyType);
        break;
    case FaultMode::Delay:
    case FaultMode::Hang:
        break;
    }
}

void ApiServer::admin(const httplib::Request& request, httplib::Response& response) {
    if (!fromLoopback(request) || !authorised(request)) {
        response.status = 403;
        response.set_content(reply(403, "admin requests need the token the server printed at start").dump(),
                             "application/json");
        note.detail = "admin refused";
        return;
    }
    const json body = platform::JsonReader::read(request.body);
    const std::string which = request.path.substr(std::char_traits<char>::length(kAdminPrefix));
    json answer;
    if (which == "faults") {
        const std::string problem = faults_.configure(body);
        answer = problem.empty() ? reply(kOk, "ok") : reply(kBadRequest, problem);
    } else if (which == "orders" && body.is_object() && body.contains("types")) {
        answer = actions_.pushNewOrder(body);
    } else {
        answer = reply(kBadRequest, "unknown admin request");
    }
    send(response, answer, "application/json");
    if (answer.value("status", 0) == kBadRequest) {
        response.status = 400; // whoever scripts us sees the refusal without reading the body
    } else if (which == "orders") {
        note.detail = "new order";
    }
}

void ApiServer::picture(const httplib::Request& request, httplib::Response& response) {
    if (const std::string* png = pictures_.find(request.path)) {
        response.set_content(*png, "image/png");
        note.detail = "picture";
        return;
    }
    response.status = 404;
    response.set_content("not found", "text/plain");
}

int ApiServer::bind(int port) {
    return http_.bindLoopback(port);
}

void ApiServer::run() {
    http_.listen_after_bind();
}

void ApiServer::stop() {
    faults_.shutdown();
    http_.stop();
}

} // namespace sandbox
