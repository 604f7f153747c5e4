/* Per-frame figures of any build of the player, measured the same way for each: preloaded into the process, it
 * notes at every buffer swap the main thread's CPU time and the wall time since the last swap, and the draw calls
 * and quads (two triangles each) sent since, and writes one line a frame to $TOVA_FRAME_LOG at exit:
 * "wall_ms cpu_ms draw_calls quads". The first line is "launch ms", from the process's start to its first swap. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef unsigned int GLenum;
typedef int GLsizei;
typedef int GLint;

#define MAX_FRAMES 200000
static float g_wall[MAX_FRAMES], g_cpu[MAX_FRAMES];
static unsigned g_draws[MAX_FRAMES], g_quads[MAX_FRAMES];
static long g_frames;
static unsigned g_drawCalls, g_triangles;
static double g_lastWall = -1, g_lastCpu, g_start, g_firstSwap = -1;

static double clockMs(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* The process's start in CLOCK_MONOTONIC terms: its age from /proc/self/stat taken off now. */
__attribute__((constructor)) static void start(void) {
    g_start = clockMs(CLOCK_MONOTONIC);
    FILE* stat = fopen("/proc/self/stat", "r");
    FILE* uptime = fopen("/proc/uptime", "r");
    unsigned long long started = 0;
    double up = 0;
    if (stat && uptime && fscanf(uptime, "%lf", &up) == 1) {
        char buffer[2048];
        if (fgets(buffer, sizeof buffer, stat)) {
            char* p = buffer;
            for (int field = 1; *p && field < 22; ++p)
                if (*p == ' ') ++field;
            started = strtoull(p, NULL, 10);
            double age = up * 1e3 - started * 1e3 / (double)sysconf(_SC_CLK_TCK);
            if (age >= 0 && age < 60000) g_start -= age;
        }
    }
    if (stat) fclose(stat);
    if (uptime) fclose(uptime);
}

static void frame(void) {
    double wall = clockMs(CLOCK_MONOTONIC), cpu = clockMs(CLOCK_THREAD_CPUTIME_ID);
    if (g_firstSwap < 0) g_firstSwap = wall - g_start;
    if (g_lastWall >= 0 && g_frames < MAX_FRAMES) {
        g_wall[g_frames] = (float)(wall - g_lastWall);
        g_cpu[g_frames] = (float)(cpu - g_lastCpu);
        g_draws[g_frames] = g_drawCalls;
        g_quads[g_frames] = g_triangles / 2;
        ++g_frames;
    }
    g_lastWall = wall;
    g_lastCpu = cpu;
    g_drawCalls = g_triangles = 0;
}

typedef void (*SwapFn)(void*);
typedef void (*ElementsFn)(GLenum, GLsizei, GLenum, const void*);
typedef void (*ArraysFn)(GLenum, GLint, GLsizei);
#define NEXT(type, name) static type next_##name; if (!next_##name) next_##name = (type)dlsym(RTLD_NEXT, #name)

void SDL_GL_SwapWindow(void* window) {
    NEXT(SwapFn, SDL_GL_SwapWindow);
    frame();
    next_SDL_GL_SwapWindow(window);
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    NEXT(ElementsFn, glDrawElements);
    ++g_drawCalls;
    g_triangles += (unsigned)count / 3;
    next_glDrawElements(mode, count, type, indices);
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    NEXT(ArraysFn, glDrawArrays);
    ++g_drawCalls;
    g_triangles += (unsigned)count / 3;
    next_glDrawArrays(mode, first, count);
}

__attribute__((destructor)) static void finish(void) {
    const char* path = getenv("TOVA_FRAME_LOG");
    if (!path || !*path || g_firstSwap < 0) return;  /* a process that drew nothing (GNU time around the player) */
    FILE* out = fopen(path, "w");
    if (!out) return;
    fprintf(out, "launch %.3f\n", g_firstSwap);
    for (long i = 0; i < g_frames; ++i) fprintf(out, "%.4f %.4f %u %u\n", g_wall[i], g_cpu[i], g_draws[i], g_quads[i]);
    fclose(out);
}
