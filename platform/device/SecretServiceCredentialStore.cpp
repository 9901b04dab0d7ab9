/*
 * Stores, looks up and removes secrets in the desktop keyring with libsecret's blocking calls,
 * each item keyed by a "service" and an "account" string attribute under one schema. Every
 * operation hands its GError to reportError, which logs and frees it, so each result is only true
 * or false. keyringAnswers checks SessionBus before touching the bus at all, then pings the Secret
 * Service with a bounded wait.
 */
#include "platform/device/SecretServiceCredentialStore.h"

#include "platform/core/Log.h"
#include "platform/device/SessionBus.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

namespace platform {
namespace {

// Built once on first call; the empty attribute entry ends the list, and the trailing nulls fill
// libsecret's reserved fields.
const SecretSchema* schema() {
    static const SecretSchema value = {
        "org.pelorin.worker.Credential",
        SECRET_SCHEMA_NONE,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &value;
}

// Takes ownership of the error: true when there is none, otherwise logs, frees it and returns
// false, so callers must not touch it afterwards.
bool reportError(GError* error, const char* what) {
    if (!error)
        return true;
    log(std::string("credentials: keyring cannot ") + what + ": " + error->message);
    g_error_free(error);
    return false;
}

} // namespace

bool SecretServiceCredentialStore::keyringAnswers(int timeoutMilliseconds) {
    if (!SessionBus::isConfigured())
        return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    // Without a bus connection the error is cleared and the keyring counts as absent.
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    // A ping reaches the keyring itself, starting it when the bus knows how, within the time-out.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.DBus.Peer", "Ping",
        nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, timeoutMilliseconds, nullptr, &error);
    bool answers = reply != nullptr;
    if (reply)
        g_variant_unref(reply);
    g_clear_error(&error);
    g_object_unref(bus);
    return answers;
}

bool SecretServiceCredentialStore::setSecret(const std::string& service, const std::string& account,
                                             const std::string& secret) {
    GError* error = nullptr;
    std::string label = "Pelorin " + service + " (" + account + ")";
    // The label only names the item for people; for service "mail" and account "user1" it ends in
    // "mail (user1)". Lookups match on the two attributes alone.
    secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
                               &error, "service", service.c_str(), "account", account.c_str(), nullptr);
    return reportError(error, "store a secret");
}

CredentialStore::Found SecretServiceCredentialStore::lookUp(const std::string& service,
                                                            const std::string& account) {
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "service", service.c_str(),
                                               "account", account.c_str(), nullptr);
    // A keyring error returns no value with the second field set, while an absent secret returns a
    // default Found, so callers can tell the two apart.
    if (!reportError(error, "look a secret up"))
        return {std::nullopt, true};
    if (!found)
        return {};
    // Copied before libsecret's buffer is released with its own free function.
    std::string result(found);
    secret_password_free(found);
    return {result};
}

bool SecretServiceCredentialStore::removeSecret(const std::string& service, const std::string& account) {
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", service.c_str(), "account",
                               account.c_str(), nullptr);
    return reportError(error, "remove a secret");
}

} // namespace platform
