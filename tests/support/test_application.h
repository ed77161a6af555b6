#pragma once

#include <QApplication>
#include <memory>

namespace sw::test {

// The application object of a test process with windows: a plain QApplication, unless a test
// program that checks the program's own application object names it here, from a
// namespace-scope constant (so before main runs). Answers true.
using ApplicationMaker = std::unique_ptr<QApplication> (*)(int& argc, char** argv);
bool UseApplication(ApplicationMaker make);

} // namespace sw::test
