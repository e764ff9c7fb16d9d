// openframes: double click at (X,Y) on the root window and watch a screen open: the frames it
// draws until it stands whole, and when its waveform strip shows bars.
// build: gcc -O2 -o openframes openframes.c -lX11 -lXtst   (Debian: libx11-dev libxtst-dev)
// usage: openframes X Y SX SY SW SH WX WY WW WH [timeout_ms]
//   S…: a region of the screen outside the strip (its header), W…: the strip's wave area.
// prints: first_ms whole_ms longest_gap_ms waveform_ms strip_settled_ms ink_at_whole frames
//   first_ms: until the first frame that differs from the page before the second click;
//   whole_ms: from the second click until both regions stand as they do at the timeout, but for
//     the strip's bars (the header as at the end, the strip inked as at its first bars);
//   longest_gap_ms: the longest time between two frames (reads that differ) from the second
//     click until whole, the first frame's wait included;
//   waveform_ms: until the strip first holds half the ink it holds at the end (its first bars);
//   strip_settled_ms: the strip's last change (its finest bars in);
//   ink_at_whole: the share of the strip's pixels away from the page's paper when whole.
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

static uint64_t hash_image(XImage *im)
{
    uint64_t h = 1469598103934665603ULL;
    for (int y = 0; y < im->height; y++) {
        const unsigned char *row = (const unsigned char *)im->data + (size_t)y * im->bytes_per_line;
        for (int x = 0; x < im->width * 4; x++) {
            h ^= row[x];
            h *= 1099511628211ULL;
        }
    }
    return h;
}

typedef struct {
    double t;
    uint64_t header, strip;
    uint32_t *small; // the strip, thinned
} Read;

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
    uint64_t beforeHeader, beforeStrip;
    {
        XImage *header = XGetImage(d, root, sx, sy, sw, sh, AllPlanes, ZPixmap);
        XImage *strip = XGetImage(d, root, wx, wy, ww, wh, AllPlanes, ZPixmap);
        if (!header || !strip)
            return 2;
        beforeHeader = hash_image(header);
        beforeStrip = hash_image(strip);
        XDestroyImage(header);
        XDestroyImage(strip);
    }
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
    const double t0 = now_ms();
    int count = 0;
    uint32_t paper = 0;
    while (count < MAX_READS && now_ms() - t0 < timeout) {
        XImage *header = XGetImage(d, root, sx, sy, sw, sh, AllPlanes, ZPixmap);
        XImage *strip = XGetImage(d, root, wx, wy, ww, wh, AllPlanes, ZPixmap);
        if (!header || !strip)
            return 2;
        Read *r = &reads[count++];
        r->t = now_ms() - t0;
        r->header = hash_image(header);
        r->strip = hash_image(strip);
        r->small = malloc(sizeof(uint32_t) * n);
        for (int j = 0; j < smallH; j++)
            for (int i = 0; i < smallW; i++)
                r->small[j * smallW + i] = (uint32_t)XGetPixel(strip, i * STEP, j * STEP);
        paper = (uint32_t)XGetPixel(header, 0, 0);
        XDestroyImage(header);
        XDestroyImage(strip);
    }
    const Read *last = &reads[count - 1];
    const int finalInk = inked(last->small, n, paper);
    // The strip's first bars: half the ink it ends with.
    int bars = -1;
    for (int i = 0; i < count && bars < 0; i++)
        if (finalInk > 0 && inked(reads[i].small, n, paper) * 2 >= finalInk)
            bars = i;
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
            fprintf(stderr, "frame at %.1f ms, strip ink %.3f\n", reads[i].t, (double)inked(reads[i].small, n, paper) / n);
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
    printf("%.1f %.1f %.1f %.1f %.1f %.3f %d\n", first, reads[whole].t, gap, bars >= 0 ? reads[bars].t : -1.0, reads[settled].t,
           (double)inked(reads[whole].small, n, paper) / n, frames);
    XCloseDisplay(d);
    return 0;
}
