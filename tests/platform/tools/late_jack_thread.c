// Preloaded into a test's child process: a thread made after the test asked for it begins its
// work only after the delay asked, as a thread may on a loaded machine. The test asks for it just
// before the call of libjack that makes the thread (whether libjack makes it itself or through a
// creator it was given), skipping as many threads as the call makes before the one meant.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef int (*CreateThread)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

static CreateThread realCreate;
static atomic_int skipThreads;
static atomic_int delayMs;
static atomic_int lateStarted;

struct Late {
    void* (*routine)(void*);
    void* arg;
    int ms;
};

__attribute__((constructor)) static void FindRealCreate(void) {
    realCreate = (CreateThread)dlsym(RTLD_NEXT, "pthread_create");
}

static void* StartLate(void* data) {
    struct Late late = *(struct Late*)data;
    free(data);
    struct timespec pause = {late.ms / 1000, (late.ms % 1000) * 1000000L};
    nanosleep(&pause, NULL);
    atomic_fetch_add(&lateStarted, 1);
    return late.routine(late.arg);
}

// The thread after the next skip ones starts ms late.
void sw_test_delay_jack_thread(int skip, int ms) {
    atomic_store(&skipThreads, skip);
    atomic_store(&delayMs, ms);
}

int sw_test_late_jack_threads_started(void) {
    return atomic_load(&lateStarted);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*routine)(void*), void* arg) {
    if (atomic_load(&delayMs) > 0 && atomic_fetch_sub(&skipThreads, 1) <= 0) {
        struct Late* late = malloc(sizeof *late);
        if (late) {
            late->routine = routine;
            late->arg = arg;
            late->ms = atomic_exchange(&delayMs, 0);
            return realCreate(thread, attr, StartLate, late);
        }
    }
    return realCreate(thread, attr, routine, arg);
}
