/* libmodplug's configuration for the browser build, written by hand: its configure
   script does not run under emscripten. wasm32 is a little-endian C99 target. */
#ifndef CONFIG_H_INCLUDED
#define CONFIG_H_INCLUDED
#define HAVE_INTTYPES_H 1
#define HAVE_STDINT_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRING_H 1
#define HAVE_STRINGS_H 1
#define HAVE_MEMORY_H 1
#define HAVE_SYS_STAT_H 1
#define HAVE_SYS_TYPES_H 1
#define HAVE_UNISTD_H 1
#define HAVE_SINF 1
#define HAVE_SETENV 1
#define STDC_HEADERS 1
#endif
