#pragma once
// The word texts the known-word set is built from: blank-separated lower-case words
// (the artist list: names separated by ", ", a name of one or more words).
namespace vellory::WildNames {

extern const char *const commonWordList;
extern const char *const firstNameList;
extern const char *const musicWordList;
extern const char *const artistList;

} // namespace vellory::WildNames
