#pragma once
// platform_web -- what the browser's own files share beyond the platform functions.

extern int framesShown;   // frames shown since start; counted by platform_web.cpp, read by the page's probe
