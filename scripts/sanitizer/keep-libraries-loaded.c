/* Linked into every program of the sanitizer build (scripts/build-sanitize): unloading a library
 * does nothing. The GL driver and SDL are unloaded when a window closes, and the memory they kept
 * in their own globals would then read as leaked, from stacks into unloaded code that have no
 * names for a suppression to match. Kept loaded, that memory stays reachable, and a leak left
 * in one of them is named by its library. */
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
