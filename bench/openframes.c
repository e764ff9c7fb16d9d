// openframes: double click at (X,Y) on the root window and watch a screen open: the frames it
// draws until it stands whole, and when its waveform strip shows bars.
// build: gcc -O2 -o openframes openframes.c -lX11 -lXtst   (Debian: libx11-dev libxtst-dev)
// usage: openframes X Y SX SY SW SH WX WY WW WH [timeout_ms]
//   S…: a region of the screen outside the strip (its header), W…: the strip's wave area.
// prints: first_ms whole_ms longest_gap_ms waveform_ms strip_settled_ms ink_at_whole frames full_ink_ms
//   first_ms: until the first frame that differs from the page before the second click;
//   whole_ms: from the second click until both regions stand as they do at the timeout, but for
//     the strip's bars (the header as at the end, the strip inked as at its first bars);
//   longest_gap_ms: the longest time between two frames (reads that differ) from the second
//     click until whole, the first frame's wait included;
//   waveform_ms: until the strip first shows half the bars it shows at the end (its first bars),
//     judged at the frame's own opacity: the screen fades in over the page beneath, so a frame is
//     the page before mixed with the screen at some opacity, read off the header (how far its
//     pixels have gone from before to as they end). A pixel inked at the end shows its bar in a
//     frame when it is nearer to that mix with the final strip than to that mix with bare paper;
//   strip_settled_ms: the strip's last change (its finest bars in);
//   ink_at_whole: the share of the strip's pixels away from the page's paper when whole;
//   full_ink_ms: until half the final ink reads far from the paper (>150) as it stands, whatever
//     the opacity: through the fade that holds only once the screen is about 0.7 opaque.
// The page's paper is read at the header region's top left corner at the end.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define MAX_READS 20000
#define STEP 3 // the strip is kept at every third pixel of every third row

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static uint64_t hash_image(XImage *im, int x0, int y0, int w, int h)
{
    uint64_t hash = 1469598103934665603ULL;
    for (int y = y0; y < y0 + h; y++) {
        const unsigned char *row = (const unsigned char *)im->data + (size_t)y * im->bytes_per_line + (size_t)x0 * 4;
        for (int x = 0; x < w * 4; x++) {
            hash ^= row[x];
            hash *= 1099511628211ULL;
        }
    }
    return hash;
}

typedef struct {
    double t;
    uint64_t header, strip;
    uint32_t *small; // the strip, thinned
    uint32_t *smallHeader; // the header, thinned
} Read;

static int channel(uint32_t p, int c)
{
    return (int)((p >> (8 * c)) & 0xff);
}

// How far a frame's header has gone from the page before to the screen as it ends: the
// opacity the screen is drawn at, fitted over the pixels that differ between the two.
static double opacity(const uint32_t *now, const uint32_t *before, const uint32_t *end, int n)
{
    double num = 0, den = 0;
    for (int i = 0; i < n; i++)
        for (int c = 0; c < 3; c++) {
            const double e = channel(end[i], c) - channel(before[i], c);
            if (e * e < 400)
                continue;
            num += (channel(now[i], c) - channel(before[i], c)) * e;
            den += e * e;
        }
    if (den <= 0)
        return 1;
    const double a = num / den;
    return a < 0 ? 0 : a > 1 ? 1 : a;
}

// The pixels inked at the end that show their bar at opacity a: nearer to the page before
// mixed with the final strip than to it mixed with bare paper.
static int barsShown(const uint32_t *now, const uint32_t *before, const uint32_t *end, int n, uint32_t paper, double a)
{
    int count = 0;
    for (int i = 0; i < n; i++) {
        int toBars = 0, toPaper = 0, apart = 0, ink = 0;
        for (int c = 0; c < 3; c++) {
            const double b = channel(before[i], c);
            const double withBars = b + a * (channel(end[i], c) - b), bare = b + a * (channel(paper, c) - b);
            toBars += abs(channel(now[i], c) - (int)(withBars + 0.5));
            toPaper += abs(channel(now[i], c) - (int)(bare + 0.5));
            apart += (int)(withBars > bare ? withBars - bare : bare - withBars);
            ink += abs(channel(end[i], c) - channel(paper, c));
        }
        if (ink > 150 && apart >= 12 && toBars < toPaper)
            count++;
    }
    return count;
}

static int inked(const uint32_t *small, int n, uint32_t paper)
{
    int count = 0;
    for (int i = 0; i < n; i++) {
        const int d0 = (int)(small[i] & 0xff) - (int)(paper & 0xff);
        const int d1 = (int)((small[i] >> 8) & 0xff) - (int)((paper >> 8) & 0xff);
        const int d2 = (int)((small[i] >> 16) & 0xff) - (int)((paper >> 16) & 0xff);
        if (abs(d0) + abs(d1) + abs(d2) > 150)
            count++;
    }
    return count;
}

int main(int argc, char **argv)
{
    if (argc < 11) {
        fprintf(stderr, "usage: openframes X Y SX SY SW SH WX WY WW WH [timeout_ms]\n");
        return 2;
    }
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "no display\n");
        return 2;
    }
    const int x = atoi(argv[1]), y = atoi(argv[2]);
    const int sx = atoi(argv[3]), sy = atoi(argv[4]), sw = atoi(argv[5]), sh = atoi(argv[6]);
    const int wx = atoi(argv[7]), wy = atoi(argv[8]), ww = atoi(argv[9]), wh = atoi(argv[10]);
    const double timeout = argc > 11 ? atof(argv[11]) : 2000;
    const Window root = DefaultRootWindow(d);
    const int smallW = (ww + STEP - 1) / STEP, smallH = (wh + STEP - 1) / STEP, n = smallW * smallH;
    const int headerW = (sw + STEP - 1) / STEP, headerH = (sh + STEP - 1) / STEP, hn = headerW * headerH;
    uint32_t *beforeSmall = malloc(sizeof(uint32_t) * n), *beforeSmallHeader = malloc(sizeof(uint32_t) * hn);
    Read *reads = calloc(MAX_READS, sizeof(Read));
    XTestFakeMotionEvent(d, -1, x, y, 0);
    XSync(d, False);
    double s = now_ms();
    while (now_ms() - s < 150) {
    }
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
    s = now_ms();
    while (now_ms() - s < 120) {
    }
    // One read holds both regions, so the header and the strip always come from the same frame.
    const int bx = sx < wx ? sx : wx, by = sy < wy ? sy : wy;
    const int bw = (sx + sw > wx + ww ? sx + sw : wx + ww) - bx, bh = (sy + sh > wy + wh ? sy + sh : wy + wh) - by;
    const int hx = sx - bx, hy = sy - by, px = wx - bx, py = wy - by;
    uint64_t beforeHeader, beforeStrip;
    {
        XImage *both = XGetImage(d, root, bx, by, bw, bh, AllPlanes, ZPixmap);
        if (!both)
            return 2;
        beforeHeader = hash_image(both, hx, hy, sw, sh);
        beforeStrip = hash_image(both, px, py, ww, wh);
        for (int j = 0; j < smallH; j++)
            for (int i = 0; i < smallW; i++)
                beforeSmall[j * smallW + i] = (uint32_t)XGetPixel(both, px + i * STEP, py + j * STEP);
        for (int j = 0; j < headerH; j++)
            for (int i = 0; i < headerW; i++)
                beforeSmallHeader[j * headerW + i] = (uint32_t)XGetPixel(both, hx + i * STEP, hy + j * STEP);
        XDestroyImage(both);
    }
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
    const double t0 = now_ms();
    int count = 0;
    uint32_t paper = 0;
    while (count < MAX_READS && now_ms() - t0 < timeout) {
        XImage *both = XGetImage(d, root, bx, by, bw, bh, AllPlanes, ZPixmap);
        if (!both)
            return 2;
        Read *r = &reads[count++];
        r->t = now_ms() - t0;
        r->header = hash_image(both, hx, hy, sw, sh);
        r->strip = hash_image(both, px, py, ww, wh);
        r->small = malloc(sizeof(uint32_t) * n);
        for (int j = 0; j < smallH; j++)
            for (int i = 0; i < smallW; i++)
                r->small[j * smallW + i] = (uint32_t)XGetPixel(both, px + i * STEP, py + j * STEP);
        r->smallHeader = malloc(sizeof(uint32_t) * hn);
        for (int j = 0; j < headerH; j++)
            for (int i = 0; i < headerW; i++)
                r->smallHeader[j * headerW + i] = (uint32_t)XGetPixel(both, hx + i * STEP, hy + j * STEP);
        paper = (uint32_t)XGetPixel(both, hx, hy);
        XDestroyImage(both);
    }
    const Read *last = &reads[count - 1];
    const int finalInk = inked(last->small, n, paper);
    // The strip's first bars: half the bars it ends with, as the frame's opacity shows them.
    int bars = -1;
    for (int i = 0; i < count && bars < 0; i++) {
        const double a = opacity(reads[i].smallHeader, beforeSmallHeader, last->smallHeader, hn);
        if (finalInk > 0 && barsShown(reads[i].small, beforeSmall, last->small, n, paper, a) * 2 >= finalInk)
            bars = i;
    }
    // The same at full opacity alone (a pixel far from the paper): held by the fade, kept beside.
    int ink = -1;
    for (int i = 0; i < count && ink < 0; i++)
        if (finalInk > 0 && inked(reads[i].small, n, paper) * 2 >= finalInk)
            ink = i;
    // Whole: the header as it ends, from then on, and the strip's first bars in.
    int whole = count - 1;
    while (whole > 0 && reads[whole - 1].header == last->header)
        whole--;
    if (bars > whole)
        whole = bars;
    double gap = 0, previous = 0, first = -1;
    int frames = 0;
    for (int i = 0; i <= whole; i++) {
        const uint64_t h = i > 0 ? reads[i - 1].header : beforeHeader, w = i > 0 ? reads[i - 1].strip : beforeStrip;
        if (reads[i].header == h && reads[i].strip == w)
            continue;
        if (getenv("OPENFRAMES_LIST"))
            fprintf(stderr, "frame at %.1f ms, strip ink %.3f, opacity %.2f, bars shown %.3f\n", reads[i].t,
                    (double)inked(reads[i].small, n, paper) / n,
                    opacity(reads[i].smallHeader, beforeSmallHeader, last->smallHeader, hn),
                    (double)barsShown(reads[i].small, beforeSmall, last->small, n, paper,
                                      opacity(reads[i].smallHeader, beforeSmallHeader, last->smallHeader, hn)) /
                        (finalInk > 0 ? finalInk : 1));
        if (first < 0)
            first = reads[i].t;
        if (reads[i].t - previous > gap)
            gap = reads[i].t - previous;
        previous = reads[i].t;
        frames++;
    }
    int settled = count - 1;
    while (settled > 0 && reads[settled - 1].strip == last->strip)
        settled--;
    printf("%.1f %.1f %.1f %.1f %.1f %.3f %d %.1f\n", first, reads[whole].t, gap, bars >= 0 ? reads[bars].t : -1.0,
           reads[settled].t, (double)inked(reads[whole].small, n, paper) / n, frames, ink >= 0 ? reads[ink].t : -1.0);
    XCloseDisplay(d);
    return 0;
}
