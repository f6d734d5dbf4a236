/*
 * Turns the text that names a records store into a StoreLocation and keeps passwords out of text
 * meant for display. chooseStore picks one source and hands it to StoreLocation::parse, which
 * tests for a PostgreSQL URI, then "none", then a file path. For a URI, target keeps the full text
 * while shown goes through withoutPassword. scrubPassword works from the other end: it collects
 * the URI's passwords through passwordsOf and masks them in a text made elsewhere.
 */
#include "store/StoreLocation.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace kesta::store {
namespace {

bool isPostgresUri(std::string_view text) {
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

// Undoes %XX escapes, as libpq reads a URI.
std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two characters after the '%'; a '%' nearer the end is copied as it
        // stands. "p%40ss" becomes "p@ss".
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string hex(text.substr(i + 1, 2));
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            // Both characters must have been used up as a number, so "%4x" stays literal.
            if (end == hex.c_str() + 2) {
                out.push_back(static_cast<char>(value));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// The password a URI carries (in its user part or as a parameter), as written and decoded.
std::vector<std::string> passwordsOf(std::string_view uri) {
    std::vector<std::string> found;
    const auto scheme = uri.find("://");
    if (scheme == std::string_view::npos) return found;
    const std::string_view rest = uri.substr(scheme + 3);
    const auto authorityEnd = rest.find_first_of("/?");
    const std::string_view authority = rest.substr(0, authorityEnd);
    // The last '@' ends the user part and the first ':' in it starts the password, so "u:a:b@db"
    // yields "a:b".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view user = authority.substr(0, at);
        if (const auto colon = user.find(':'); colon != std::string_view::npos)
            found.emplace_back(user.substr(colon + 1));
    }
    if (const auto query = uri.find('?'); query != std::string_view::npos) {
        std::string_view params = uri.substr(query + 1);
        while (!params.empty()) {
            const auto amp = params.find('&');
            const std::string_view param = params.substr(0, amp);
            if (param.starts_with("password=")) found.emplace_back(param.substr(9));
            if (amp == std::string_view::npos) break;
            params.remove_prefix(amp + 1);
        }
    }
    std::vector<std::string> all;
    for (const std::string& p : found) {
        // An empty password would match at every position in scrubPassword, and its loop would
        // never end.
        if (p.empty()) continue;
        all.push_back(p);
        // A message may quote the password in either form, so the decoded one is added when it
        // differs.
        if (std::string d = percentDecoded(p); d != p) all.push_back(d);
    }
    return all;
}

}  // namespace

std::string withoutPassword(std::string_view uri) {
    std::string out(uri);
    const auto scheme = out.find("://");
    if (scheme == std::string::npos) return out;
    const auto authorityEnd = out.find_first_of("/?", scheme + 3);
    // The search for '@' stops at the end of the authority, so an '@' in the path or the
    // parameters is not taken for the end of the user part.
    const auto at = out.rfind('@', authorityEnd == std::string::npos ? out.size() : authorityEnd);
    if (at != std::string::npos && at > scheme) {
        const auto colon = out.find(':', scheme + 3);
        if (colon != std::string::npos && colon < at) out.erase(colon, at - colon);
    }
    const auto query = out.find('?');
    if (query == std::string::npos) return out;
    std::string kept;
    // params is a view into out, so out must not change until the loop is done; the parameters to
    // keep are gathered in kept.
    std::string_view params = std::string_view(out).substr(query + 1);
    while (!params.empty()) {
        const auto amp = params.find('&');
        const std::string_view param = params.substr(0, amp);
        if (!param.starts_with("password=")) {
            if (!kept.empty()) kept += '&';
            kept += param;
        }
        if (amp == std::string_view::npos) break;
        params.remove_prefix(amp + 1);
    }
    // The '?' goes too when no other parameter is left.
    return out.substr(0, query) + (kept.empty() ? "" : "?" + kept);
}

std::string scrubPassword(std::string text, std::string_view uri) {
    for (const std::string& password : passwordsOf(uri)) {
        // The search resumes after the three stars just written, so a password that itself
        // consists of stars cannot match its own replacement forever.
        for (auto at = text.find(password); at != std::string::npos;
             at = text.find(password, at + 3))
            text.replace(at, password.size(), "***");
    }
    return text;
}

Result<StoreLocation> StoreLocation::parse(std::string_view text) {
    StoreLocation where;
    if (isPostgresUri(text)) {
        where.kind = StoreKind::Postgres;
        where.target = std::string(text);
        where.shown = withoutPassword(text);
        return where;
    }
    // Tested before the "sqlite:" prefix is removed, so "sqlite:none" still names a file called
    // none.
    if (text == "none") {
        where.kind = StoreKind::None;
        where.shown = "none";
        return where;
    }
    if (text.starts_with("sqlite:")) text.remove_prefix(7);
    if (text.starts_with("//")) text.remove_prefix(2);  // sqlite:///abs/path
    if (text.empty())
        return Status::failure(
            "no records store given: name an SQLite file or a postgresql:// URI");
    // The refused text may be a URI of another kind with a password in it, so the message quotes
    // it through withoutPassword.
    if (text.find("://") != std::string_view::npos)
        return Status::failure(std::string(withoutPassword(text)) +
                               ": unknown kind of records store; give a postgresql:// URI "
                               "or the path of an SQLite file");
    where.kind = StoreKind::Sqlite;
    std::error_code ec;
    // A relative path is fixed against the current folder here, so a later change of folder does
    // not move the store. If that fails, the path is kept as given.
    const std::filesystem::path absolute = std::filesystem::absolute(std::string(text), ec);
    where.target = ec ? std::string(text) : absolute.lexically_normal().string();
    where.shown = where.target;
    return where;
}

std::string kestaDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/kesta";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/kesta";
}

std::string defaultStorePath() {
    return kestaDataFolder() + "/records.sqlite";
}

Result<StoreLocation> chooseStore(std::string_view option, std::string_view settings) {
    // The first source that is not empty decides: when its text cannot be parsed, that failure is
    // returned and the later sources are not tried.
    if (!option.empty()) return StoreLocation::parse(option);
    const char* env = std::getenv("KESTA_STORE");
    if (env && *env) return StoreLocation::parse(env);
    if (!settings.empty()) return StoreLocation::parse(settings);
    return StoreLocation::parse(defaultStorePath());
}

}  // namespace kesta::store
