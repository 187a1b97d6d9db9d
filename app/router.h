#pragma once
// The one handler of closed dialogs: routes each result by dialog id.
#include <string>

namespace tavlo {

class SportsTavlo;

class Router {
public:
    explicit Router(SportsTavlo& app) : app(app) {}

    // A closed dialog with its id, result ("-1" dismissed, else a button or row
    // index) and the typed text of a text input.
    void popontop(int id, const std::string& result, const std::string& text);

    void animate_hc_hide() {}

private:
    SportsTavlo& app;
};

}  // namespace tavlo
