// Curve files (curve_file.h).
#include "curve_file.h"
#include "curve.h"
#include "memory.h"
#include "messages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// '\n' is left out because the callers count lines by it; '\r' counts as a blank, so a line ending
// in "\r\n" reads like one ending in '\n'.
bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// A number at p (strtod's syntax), p moved past it; false when none.
bool Number(const char *&p, double &value) {
    // strtod skips leading white space itself, line ends included and uncounted. It also takes
    // "nan" and "inf"; such values pass here and are refused later by marblit_curve_levels.
    char *end = nullptr;
    value = std::strtod(p, &end);
    if (end == p)
        return false;
    p = end;
    return true;
}

// Skips blanks and line ends, counting the lines.
void SkipSpace(const char *&p, int &line) {
    for (; Blank(*p) || *p == '\n'; ++p)
        if (*p == '\n')
            line = line + 1;
}

// A point, each number rounded to a float as a single-precision Pd reads a
// number (in pd64 too: a file gives the same levels in every Pd).
bool Add(t_atom *atoms, int capacity, int &count, double f, double g) {
    // Both atoms of a point fit or neither is written, so `count` stays even.
    if (count + 2 > capacity)
        return false;
    SETFLOAT(&atoms[count], t_float(float(f)));
    SETFLOAT(&atoms[count + 1], t_float(float(g)));
    count = count + 2;
    return true;
}

// "GraphicEQ:" then F G; entries, from p (on line `line`).
marblit_file_fault GraphicEq(const char *p, t_atom *atoms, int capacity, int &count, int &line) {
    for (;;) {
        SkipSpace(p, line);
        if (*p == '\0')
            return count ? kFileFine : kFileNoPoints;
        // This also takes the ';' after a last entry: in "100 3;" the next turn meets the NUL and
        // returns with the one point.
        if (*p == ';') { // an empty entry
            ++p;
            continue;
        }
        double f, g;
        if (!Number(p, f))
            return kFileNotCurve;
        // Skipped here and not left to strtod, so that a line end between a frequency and its gain
        // is counted.
        SkipSpace(p, line);
        if (!Number(p, g))
            return kFileNotCurve;
        SkipSpace(p, line);
        if (*p != ';' && *p != '\0')
            return kFileNotCurve;
        if (!Add(atoms, capacity, count, f, g))
            return kFileMemory;
    }
}

// One frequency and gain a line, comments and blank lines skipped.
marblit_file_fault Columns(const char *p, t_atom *atoms, int capacity, int &count, int &line) {
    for (line = 1; *p != '\0'; line = line + 1) {
        while (Blank(*p))
            ++p;
        // The NUL is tested again because blanks at the end of the text may have led to it since
        // the loop's own test.
        const bool skipped = *p == '\n' || *p == '\0' || *p == '*' || *p == '#' || *p == ';';
        if (!skipped) {
            double value[2];
            for (int k = 0; k < 2; ++k) {
                // A comma is passed only before the gain: "100,3" is a point, ",100 3" is a fault.
                while (Blank(*p) || (k > 0 && *p == ','))
                    ++p;
                if (!Number(p, value[k]))
                    return kFileNotCurve;
            }
            // what follows on the line: more numbers (a phase) or nothing
            for (double ignored;;) {
                while (Blank(*p) || *p == ',')
                    ++p;
                // Tested before Number, which would otherwise run over the line end and swallow
                // the next line's frequency.
                if (*p == '\n' || *p == '\0')
                    break;
                if (!Number(p, ignored))
                    return kFileNotCurve;
            }
            if (!Add(atoms, capacity, count, value[0], value[1]))
                return kFileMemory;
        }
        // Passes the rest of a comment; a line with a point already stands at its end.
        while (*p != '\n' && *p != '\0')
            ++p;
        // The NUL is not stepped over, since the outer loop stops on it.
        if (*p == '\n')
            ++p;
    }
    return count ? kFileFine : kFileNoPoints;
}

// The file's contents, NUL-terminated, in a block to release; null (and a
// line) when it cannot be had.
char *Contents(t_marblit *x, const char *name) {
    char folder[MAXPDSTRING], *base = nullptr;
    // Opened only to learn where the file was found: the descriptor is closed at once, and the
    // file opened again by its full path as a stream.
    const int fd = canvas_open(x->canvas, name, "", folder, &base, MAXPDSTRING, 1);
    if (fd < 0) {
        pd_error(x, "marblit~: read %s: cannot open it", name);
        return nullptr;
    }
    sys_close(fd);
    char path[2 * MAXPDSTRING];
    std::snprintf(path, sizeof path, "%s/%s", folder, base);
    std::FILE *file = sys_fopen(path, "rb");
    // Room for one byte beyond the longest file, and the NUL.
    char *text = static_cast<char *>(marblit_allocate(kCurveFileLongest + 2));
    if (!file || !text) {
        if (file)
            sys_fclose(file);
        marblit_release(text);
        pd_error(x, "marblit~: read %s: %s", name, file ? "out of memory" : "cannot open it");
        return nullptr;
    }
    // Asking for one byte too many tells a file of exactly 1048576 bytes (accepted) from a longer
    // one, which returns 1048577.
    const std::size_t length = std::fread(text, 1, kCurveFileLongest + 1, file);
    const bool failed = std::ferror(file) != 0;
    sys_fclose(file);
    // A NUL inside the text would end the parsing early and silently drop the points after it, so
    // such a file is refused.
    if (failed || length > kCurveFileLongest || std::memchr(text, '\0', length)) {
        marblit_release(text);
        pd_error(x, "marblit~: read %s: %s", name,
                 failed ? "cannot read it" : "not a text file of a curve (1 MB at most)");
        return nullptr;
    }
    text[length] = '\0';
    return text;
}

} // namespace

marblit_file_fault marblit_curve_text(const char *text, t_atom *atoms, int capacity, int &count,
                                      int &line) {
    count = 0;
    // The mark may stand anywhere; text before it is ignored except for its line ends, counted
    // below so that a fault's line is the file's own.
    const char *mark = std::strstr(text, "GraphicEQ:");
    if (!mark)
        return Columns(text, atoms, capacity, count, line);
    line = 1;
    for (const char *p = text; p < mark; ++p)
        if (*p == '\n')
            line = line + 1;
    return GraphicEq(mark + std::strlen("GraphicEQ:"), atoms, capacity, count, line);
}

// snprintf returns the length it wanted, so a result of `size` or more means the line was cut; the
// loop stops there, before size - written could wrap around. An entry takes at most 33 characters
// (two numbers of up to 15, two spaces, a ';'), within the 40 that kGraphicEqLength allows.
int marblit_graphiceq(const float *centres, const float *levels, char *buffer, std::size_t size) {
    int written = std::snprintf(buffer, size, "GraphicEQ:");
    for (int i = 0; i < kBandCount && written > 0 && std::size_t(written) < size; ++i)
        written +=
            std::snprintf(buffer + written, size - std::size_t(written), " %.9g %.9g%s",
                          double(centres[i]), double(levels[i]), i + 1 < kBandCount ? ";" : "");
    return written;
}

void marblit_read_message(t_marblit *x, int argc, t_atom *argv) {
    if (argc != 1 || argv[0].a_type != A_SYMBOL)
        return pd_error(x, "marblit~: read takes one file name");
    const char *name = argv[0].a_w.w_symbol->s_name;
    char *text = Contents(x, name);
    if (!text)
        return;
    // At most a point for every four bytes ("1 2\n").
    const int capacity = int(std::strlen(text) / 2 + 2);
    t_atom *atoms = static_cast<t_atom *>(marblit_allocate(sizeof(t_atom) * std::size_t(capacity)));
    int count = 0, line = 0;
    const marblit_file_fault fault =
        atoms ? marblit_curve_text(text, atoms, capacity, count, line) : kFileMemory;
    marblit_release(text);
    // The levels go to a local array first, so that a refused curve leaves the object's own
    // untouched.
    float levels[kBandCount];
    marblit_curve_fault curve = kCurveFine;
    // A file with a single point gets this far and is refused here, as kCurveFew.
    if (fault == kFileFine)
        curve = marblit_curve_levels(x->frequencies, count, atoms, levels);
    // Both blocks are released before the faults are reported, so each return below can leave
    // directly.
    marblit_release(atoms);
    if (fault == kFileNotCurve)
        return pd_error(x, "marblit~: read %s: not a GraphicEQ or two-column curve (line %d)", name,
                        line);
    if (fault == kFileNoPoints)
        return pd_error(x, "marblit~: read %s: no points of a curve in it", name);
    if (fault == kFileMemory)
        return pd_error(x, "marblit~: read %s: out of memory", name);
    if (curve != kCurveFine)
        return pd_error(x, "marblit~: read %s: its curve %s", name,
                        marblit_curve_fault_text(curve));
    for (int i = 0; i < kBandCount; ++i)
        x->levels[i] = levels[i];
    // The gains follow from the levels, so they are brought up to date once all the levels are in
    // place.
    marblit_update_gains(x);
}

void marblit_write_message(t_marblit *x, int argc, t_atom *argv) {
    if (argc != 1 || argv[0].a_type != A_SYMBOL)
        return pd_error(x, "marblit~: write takes one file name");
    const char *name = argv[0].a_w.w_symbol->s_name;
    char path[MAXPDSTRING], line[kGraphicEqLength];
    canvas_makefilename(x->canvas, name, path, MAXPDSTRING);
    marblit_graphiceq(x->frequencies, x->levels, line, sizeof line);
    std::FILE *file = sys_fopen(path, "w");
    if (!file)
        return pd_error(x, "marblit~: write %s: cannot open it", name);
    const bool written = std::fputs(line, file) >= 0 && std::fputc('\n', file) != EOF;
    // The close comes first in the test so that it happens even after a failed write; it also
    // flushes buffered text, so a full disk may show only here.
    if (sys_fclose(file) != 0 || !written)
        pd_error(x, "marblit~: write %s: cannot write it", name);
}
