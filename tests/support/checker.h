// What the host checkers (tests/*/check_*.cpp) share: a failure is one line
// on stderr, counted, and the program's status says whether any came; a
// cell of a Markdown table in one of the project's documents, which the
// checkers that measure a table compare with what they print; and Pd's
// error lines in a run's console.
#ifndef MARBLIT_TESTS_CHECKER_H
#define MARBLIT_TESTS_CHECKER_H

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace check {

// The failures so far.
inline int &Failures() {
    static int count = 0;
    return count;
}

inline void Fail(const std::string &what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    ++Failures();
}

// The process status: 1 after any failure.
inline int Status() {
    return Failures() ? 1 : 0;
}

// Cell `column` (1: the first after the row's name) of the row whose first
// cell is `name` in the Markdown file at `path`, spaces trimmed; "" when the
// file has no such row or cell.
inline std::string TableCell(const std::string &path, const std::string &name, int column) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| " + name + " |", 0) != 0)
            continue;
        std::stringstream cells(line.substr(name.size() + 4));
        std::string cell;
        for (int k = 0; k < column; ++k)
            if (!std::getline(cells, cell, '|'))
                return "";
        const size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
        return first == std::string::npos ? "" : cell.substr(first, last - first + 1);
    }
    return "";
}

// A failure for each line of DIR/console.log that has "error" in it.
inline void ConsoleErrors(const std::string &dir) {
    std::ifstream log(dir + "/console.log");
    for (std::string line; std::getline(log, line);)
        if (line.find("error") != std::string::npos)
            Fail("Pd posted: " + line);
}

} // namespace check

#endif // MARBLIT_TESTS_CHECKER_H
