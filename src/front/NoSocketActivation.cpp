// The front links libdbus statically (one shared library fewer to load than libdbus and the
// eight it brings: libsystemd, libgcrypt, the compressors, ...). libdbus's code that takes
// over sockets a service manager opened for a bus server asks libsystemd two questions; a
// client never reaches it, and these answers say "no sockets were passed".
extern "C" int sd_listen_fds(int)
{
    return 0;
}

extern "C" int sd_is_socket(int, int, int, int)
{
    return 0;
}
