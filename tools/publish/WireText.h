#ifndef RAVELTO_PUBLISH_WIRETEXT_H
#define RAVELTO_PUBLISH_WIRETEXT_H

#include <string>
#include <vector>

// The texts that travel to the updater: version texts, file names, folders
// in their wire form and the paths of file URLs.

// Letters, digits, ".", "_" and "-", and not "." or ".." (which would name
// the store itself or its parent).
bool IsVersionText(const std::string& text);

bool IsUtf8(const std::string& bytes);

// Empty when the updater would take the name as a plain file or folder
// name; otherwise why it would not.
std::string NameProblem(const std::string& name);

// The wire form of a folder below the installation folder: "\" for the top,
// "\sub\dir\" for sub/dir.
std::string UsePath(const std::vector<std::string>& folders);

// UTF-8 percent-encoding of one path segment: everything but letters,
// digits and "-._~" is escaped.
std::string EscapeSegment(const std::string& segment);

// The text for a one-line message: bytes that are not UTF-8, and control
// characters, are shown as \xNN.
std::string Printable(const std::string& bytes);

#endif
