#pragma once
// A named key-value store of texts that survives restarts: one small file per
// store name in the app's storage directory.
//
// set() changes the value at once for get(); the file is written soon after on
// a background worker, several quick sets becoming one write. flush() writes
// now (for exit and tests). The destructor flushes too. A write that fails
// keeps the values in memory and is tried again at the next change.
//
// A file that is no store (not a JSON object) is moved aside to "<file>.bad"
// when the store opens, so that the next write does not replace it.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tavlo {

class Store {
public:
    // Opens the store `name` in `directory` (the storage directory when empty);
    // reads what an earlier run left. A missing or unreadable file is an empty store.
    explicit Store(const std::string& name, const std::string& directory = {});
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::string& name() const;
    // The file that holds the store.
    const std::string& path() const;

    std::optional<std::string> get(const std::string& key) const;
    // Values may hold any text: commas, line feeds, any Unicode.
    void set(const std::string& key, const std::string& value);
    void remove(const std::string& key);
    std::map<std::string, std::string> all() const;

    // Writes what is pending now; false when the write failed.
    bool flush();
    // Told on the UI thread how each background write went.
    void setWriteListener(std::function<void(bool ok)> listener);

    struct State;

private:
    void scheduleWrite();
    std::shared_ptr<State> state_;
};

}  // namespace tavlo
