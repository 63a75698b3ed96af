/*
 * Plays the browser's part in a sign-in without a browser: it takes the port and nonce from the
 * opened address and speaks plain HTTP to the listener on 127.0.0.1. The address has to be read
 * first, because the requests are built on its port. A port of 0 means that the address did not
 * have the expected form.
 */
#pragma once

#include <string>

#include "online/AuthSession.h"
#include "online/Socket.h"

// What a sign-in opened in the browser, and a minimal browser for the loopback listener.
struct SignInAddress
{
    int port = 0;
    std::string nonce;
    std::string redirect;

    // Reads the listener's port and nonce from the authorize address that was opened.
    static SignInAddress fromOpenedUrl(const std::string& url)
    {
        SignInAddress address;
        const std::string key = "&redirect_to=";
        const auto at = url.find(key);
        if (at == std::string::npos) {
            return address;
        }
        // Takes everything after the key, so redirect_to must be the last parameter of the
        // address.
        address.redirect = AuthSession::urlDecode(url.substr(at + key.size()));
        const std::string prefix = "http://127.0.0.1:";
        const auto colon = address.redirect.find(prefix);
        if (colon != 0) {
            return address;
        }
        // Parsing stops at the first character that is not a digit, so "8123/callback?nonce=ab"
        // gives 8123. It throws if no digit follows the prefix.
        address.port = std::stoi(address.redirect.substr(prefix.size()));
        const auto nonce = address.redirect.find("?nonce=");
        if (nonce != std::string::npos) {
            address.nonce = address.redirect.substr(nonce + 7);
        }
        return address;
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(port); }

    // Sends one request and reads the answer until the listener closes the connection.
    std::string send(const std::string& request) const
    {
        const Socket client = Socket::connectLoopback(port);
        if (!client.valid()) {
            return "refused";
        }
        client.sendAll(request);
        std::string reply;
        // A silent listener is given about ten seconds (100 waits of 100 ms); after that, whatever
        // has arrived so far is returned.
        for (int i = 0; i < 100; ++i) {
            const auto ready = Socket::waitReadable({&client}, 100);
            if (ready.empty() || !ready[0]) {
                continue;
            }
            char buffer[4096];
            const long got = client.receive(buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            reply.append(buffer, static_cast<std::size_t>(got));
        }
        return reply;
    }

    std::string postToken(const std::string& form) const
    {
        // Host and Origin both name the listener itself, as they would in a post from the page it
        // served.
        return send("POST /token HTTP/1.1\r\nHost: " + host() + "\r\nOrigin: http://" + host() +
                    "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                    std::to_string(form.size()) + "\r\n\r\n" + form);
    }
};
