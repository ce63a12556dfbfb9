# Whatever version the host has: scripts/install-deps installs the one the Linux build uses.
set(PACKAGE_VERSION_COMPATIBLE TRUE)
