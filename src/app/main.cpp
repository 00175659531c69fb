#include "app/platform.h"
#include "app/startup.h"

int main(int argc, char** argv)
{
    int status = gameMain(argc, argv);
    platformEnd();
    return status;
}
