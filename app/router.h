#pragma once
// The one handler of closed dialogs: routes each result by dialog id.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace tavlo {

class SportsTavlo;

class Router {
public:
    explicit Router(SportsTavlo& app) : app(app) {}

    // A closed dialog with its id, result ("-1" dismissed, else a button or row
    // index) and the typed text of a text input. A result that is not an
    // integer numeral, and an id the router does not know, do nothing.
    void popontop(int id, const std::string& result, const std::string& text);

    // Told of every operation the router hands a result to, with its arguments
    // as text, just before the call: a trace for debugging and for tests.
    using Observer = std::function<void(const std::string& operation, const std::vector<std::string>& args)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    void alert(int id, int n);
    void list(int id, int n);
    void text_input(int id, int n, const std::string& text);

    template <class... A>
    void handing(const char* operation, const A&... args) {
        if (observer_) observer_(operation, {as_text(args)...});
    }
    static std::string as_text(const std::string& s) { return s; }
    static std::string as_text(const char* s) { return s; }
    static std::string as_text(bool b) { return b ? "true" : "false"; }
    template <class N, class = std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, bool>>>
    static std::string as_text(N n) {
        return std::to_string(n);
    }

    SportsTavlo& app;
    Observer observer_;
};

}  // namespace tavlo
