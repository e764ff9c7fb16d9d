#pragma once
// The style search's rules on made-up memos, searched in a songs model of their own.

namespace vellory {

// Every example of search by style holds on the made-up memos; each failure is logged.
// Reads and writes no file of the library or the data folder. Main thread.
bool styleSearchExamplesHold();

} // namespace vellory
