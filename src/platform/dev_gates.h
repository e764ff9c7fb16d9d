#pragma once
// The gates of the developer film and of the frame marks. Both are cheap enough to ask
// each time a marked widget is made; neither runs per geometry change.

namespace vellory {

// The devTools switch is set and devFilm holds a text (the empty text counts). Reads the
// defaults every call; any build.
bool devFilmIsOn();

// The self-check build with the devMarks switch set. Worked out on the first call and kept
// for the process.
bool devMarksOn();

// The rule behind devMarksOn, for a build and a defaults store.
class Defaults;
bool devMarksAnswer(bool selfCheckBuild, const Defaults &defaults);

// Either gate: widgets publish their frame marks.
bool frameMarksOn();

// Tests: forget the kept devMarks answer so the next call reads it again.
void forgetDevMarksForTests();

} // namespace vellory
