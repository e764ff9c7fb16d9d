#pragma once

namespace vellory {

// A processor that listening work holds beside the stem model's pass while it lives: a memo's
// stages, the split's reading and writing, the words' windows. The pass spreads over the
// processors none of them holds, so it widens while the rest waits and yields as soon as they
// work again. A scope of one thread: made and ended on the same thread.
class ProcessorTaken
{
public:
    ProcessorTaken();
    ~ProcessorTaken();
    ProcessorTaken(const ProcessorTaken &) = delete;
    ProcessorTaken &operator=(const ProcessorTaken &) = delete;

    // Processors held now, by every thread of the process.
    static int held();

    // While it lives, the calling thread's processors are given back: the thread only waits
    // (for a split it asked for, for windows other threads hear). They are held again at its end.
    class Waiting
    {
    public:
        Waiting();
        ~Waiting();
        Waiting(const Waiting &) = delete;
        Waiting &operator=(const Waiting &) = delete;

    private:
        int m_lent;
    };
};

} // namespace vellory
