/* Times one start of a program, the same way for every program it is given.
 *
 *   start_timer window PROGRAM [ARG...]
 *       From exec until the program has a viewable top-level window on $DISPLAY, polled
 *       every 5 ms. Prints "<ms> <kB> <cpu ms>": the time, the program's peak resident
 *       memory 300 ms later (once it has painted), and the processor time all its threads
 *       had used when the window showed. The program is then killed.
 *   start_timer process INPUT OUTPUT PROGRAM [ARG...]
 *       The whole process, from exec to exit, standard input from INPUT and standard
 *       output to OUTPUT. Prints "<ms> <kB> <cpu ms>": the time, the peak resident memory
 *       and the processor time (user and system).
 *       Exits 1 when the program fails.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

enum { PollMs = 5, SettleMs = 300, GiveUpMs = 20000, MaxWindows = 4096 };

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static void sleep_ms(int ms)
{
    const struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
    while (nanosleep(&t, NULL) != 0 && errno == EINTR) {
    }
}

/* The viewable children of the root window, at most max of them; returns their count. */
static int viewable_windows(xcb_connection_t* x, xcb_window_t root, xcb_window_t* out, int max)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), NULL);
    if (!tree)
        return 0;
    const int n = xcb_query_tree_children_length(tree);
    const xcb_window_t* children = xcb_query_tree_children(tree);
    xcb_get_window_attributes_cookie_t* cookies = calloc((size_t)n + 1, sizeof *cookies);
    for (int i = 0; i < n; ++i)
        cookies[i] = xcb_get_window_attributes(x, children[i]);
    int found = 0;
    for (int i = 0; i < n; ++i) {
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(x, cookies[i], NULL);
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && found < max)
            out[found++] = children[i];
        free(a);
    }
    free(cookies);
    free(tree);
    return found;
}

static int contains(const xcb_window_t* list, int n, xcb_window_t w)
{
    for (int i = 0; i < n; ++i)
        if (list[i] == w)
            return 1;
    return 0;
}

static long peak_kb(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    fclose(f);
    return kb;
}

/* Processor time of all the process's threads so far, in ms (the scheduler's own count,
 * in nanoseconds, rather than the coarse clock ticks of /proc/<pid>/stat). */
static double cpu_ms(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* tasks = opendir(path);
    if (!tasks)
        return -1;
    double ns = 0;
    const struct dirent* task;
    while ((task = readdir(tasks)) != NULL) {
        if (task->d_name[0] == '.')
            continue;
        char stat[300];
        snprintf(stat, sizeof stat, "/proc/%d/task/%s/schedstat", (int)pid, task->d_name);
        FILE* f = fopen(stat, "r");
        unsigned long long run = 0;
        if (f && fscanf(f, "%llu", &run) == 1)
            ns += (double)run;
        if (f)
            fclose(f);
    }
    closedir(tasks);
    return ns / 1e6;
}

static int time_window(char** argv)
{
    xcb_connection_t* x = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(x)) {
        fputs("start_timer: no X display\n", stderr);
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    static xcb_window_t before[MaxWindows], seen[MaxWindows];
    const int nBefore = viewable_windows(x, root, before, MaxWindows);

    const double start = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        _exit(127);
    }
    double shown = -1, cpu = -1;
    while (now_ms() - start < GiveUpMs) {
        const int n = viewable_windows(x, root, seen, MaxWindows);
        for (int i = 0; i < n && shown < 0; ++i)
            if (!contains(before, nBefore, seen[i])) {
                shown = now_ms() - start;
                cpu = cpu_ms(pid);
            }
        if (shown >= 0 || waitpid(pid, NULL, WNOHANG) == pid)
            break;
        sleep_ms(PollMs);
    }
    long kb = -1;
    if (shown >= 0) {
        sleep_ms(SettleMs);
        kb = peak_kb(pid);
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    /* The next start must not find this one's window still on the screen. */
    for (int tries = 0; tries < 200; ++tries) {
        const int n = viewable_windows(x, root, seen, MaxWindows);
        int left = 0;
        for (int i = 0; i < n; ++i)
            left += !contains(before, nBefore, seen[i]);
        if (!left)
            break;
        sleep_ms(PollMs);
    }
    xcb_disconnect(x);
    if (shown < 0) {
        fprintf(stderr, "start_timer: %s showed no window\n", argv[0]);
        return 1;
    }
    printf("%.2f %ld %.2f\n", shown, kb, cpu);
    return 0;
}

static int time_process(const char* input, const char* output, char** argv)
{
    const double start = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(input, O_RDONLY);
        const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0)
            _exit(126);
        execvp(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid)
        return 2;
    const double took = now_ms() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "start_timer: %s failed\n", argv[0]);
        return 1;
    }
    const double cpu = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                       + (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    printf("%.2f %ld %.2f\n", took, usage.ru_maxrss, cpu);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 3 && strcmp(argv[1], "window") == 0)
        return time_window(argv + 2);
    if (argc >= 5 && strcmp(argv[1], "process") == 0)
        return time_process(argv[2], argv[3], argv + 4);
    fputs("usage: start_timer window PROGRAM [ARG...]\n"
          "       start_timer process INPUT OUTPUT PROGRAM [ARG...]\n",
          stderr);
    return 2;
}
