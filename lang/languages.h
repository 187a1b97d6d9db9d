#pragma once
// The language choice and the translation tables.
#include <string>

namespace tavlo {

class SportsTavlo;

class Languages {
public:
    explicit Languages(SportsTavlo& app) : app(app) {}
    void set_langugage(const std::string& code);
    void open_language_dialog() {}
    void my_language_handler(int) {}

private:
    SportsTavlo& app;
};

}  // namespace tavlo
