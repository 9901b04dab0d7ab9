/*
 * Checks that the real curl transport refuses an https server whose certificate is self-signed,
 * failing with ServerCertificateUntrusted before any request reaches the handler.
 * SelfSignedHttpsServer builds an EC key and a one-hour certificate with OpenSSL, serves it with
 * httplib on a background thread, and counts hits on /state.
 */
#include "NetTestSupport.h"
#include "platform/net/CurlTransport.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <thread>

using namespace platform;

namespace {

// An https server on 127.0.0.1 whose certificate nobody vouches for: made here, signed by
// its own key, naming 127.0.0.1.
class SelfSignedHttpsServer {
public:
    SelfSignedHttpsServer() : key_(EVP_EC_gen("prime256v1")), certificate_(X509_new()) {
        // Version numbers count from zero, so 2 gives an X.509 v3 certificate; it is valid from 60
        // seconds ago, to allow for clock skew, until an hour from now.
        X509_set_version(certificate_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate_), -60);
        X509_gmtime_adj(X509_getm_notAfter(certificate_), 3600);
        X509_set_pubkey(certificate_, key_);
        X509_NAME* name = X509_get_subject_name(certificate_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // The issuer name equals the subject and the signature is made with its own key, which is
        // what makes it self-signed.
        X509_set_issuer_name(certificate_, name);
        X509_sign(certificate_, key_, EVP_sha256());

        server_ = std::make_unique<httplib::SSLServer>(certificate_, key_);
        server_->Get("/state", [this](const httplib::Request&, httplib::Response& response) {
            ++hits_;
            response.set_content(R"({"status":0})", "application/json");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The server is stopped and its thread joined before the certificate and key it serves with
    // are freed.
    ~SelfSignedHttpsServer() {
        server_->stop();
        thread_.join();
        X509_free(certificate_);
        EVP_PKEY_free(key_);
    }

    bool isValid() const { return server_->is_valid(); }
    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }
    int hits() const { return hits_; }

private:
    EVP_PKEY* key_;
    X509* certificate_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    // Atomic because the handler increments it on the server thread while the test reads it on its
    // own.
    std::atomic<int> hits_{0};
};

TEST(HttpsVerificationTest, AnUntrustedCertificateIsRefusedBeforeAnythingIsSent) {
    SelfSignedHttpsServer server;
    ASSERT_TRUE(server.isValid());
    RunLoop loop;
    HttpClient client(std::make_shared<CurlTransport>(loop), loop);

    auto request = HttpRequest::get(server.url("/state"));
    request.acceptedContentTypes = appContentTypes();
    auto outcome = sendAndWait(loop, client, request);

    ASSERT_TRUE(outcome.error) << "a self-signed certificate was accepted";
    EXPECT_EQ(outcome.error->code, HttpErrorCode::ServerCertificateUntrusted) << outcome.error->description;
    EXPECT_EQ(outcome.callbacks, 1);
    // Zero hits shows the refusal came during the TLS handshake, before any HTTP request was sent.
    EXPECT_EQ(server.hits(), 0);
}

} // namespace
