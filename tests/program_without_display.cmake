# Starts the program where no window can be opened and checks that it exits
# with status 1 and one line on standard error that says why, instead of
# aborting. With no display named the line says so and how to get one;
# with a display named that fails, it names it and passes on Qt's reason.
#
# Expects PROGRAM and CASE.

# The runtime folder holds the Wayland socket names, and a socket's path must
# fit in 108 bytes: past that libwayland prints a line of its own. The build
# tree can be deeper than that (a Debian package build's is), so the folder
# is a short one under /tmp, removed once the program has run.
string(RANDOM LENGTH 10 suffix)
set(runtime "/tmp/coincidenze-test-${suffix}")
file(MAKE_DIRECTORY "${runtime}")
file(CHMOD "${runtime}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(runtime_dir XDG_RUNTIME_DIR=${runtime})
if(CASE STREQUAL "no_display_named")
    set(environment --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM)
    set(expected "display grafico" "xvfb-run")
elseif(CASE STREQUAL "unreachable_display")
    # A display number no server listens on, through the X11 plugin.
    set(environment --unset=WAYLAND_DISPLAY DISPLAY=:249 QT_QPA_PLATFORM=xcb)
    set(expected "piattaforma \"xcb\"" "DISPLAY=:249" "could not connect to display :249")
elseif(CASE STREQUAL "unknown_platform")
    set(environment --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=nosuchplatform)
    set(expected "piattaforma \"nosuchplatform\""
        "Could not find the Qt platform plugin \"nosuchplatform\"")
elseif(CASE STREQUAL "wayland_socket_missing")
    set(environment --unset=DISPLAY ${runtime_dir} WAYLAND_DISPLAY=no-such-compositor
        QT_QPA_PLATFORM=wayland)
    set(expected "WAYLAND_DISPLAY=no-such-compositor" "Failed to create wl_display")
elseif(CASE STREQUAL "wayland_socket_not_served")
    # The socket's name exists, but nothing answers on it.
    file(WRITE "${runtime}/not-a-compositor" "")
    set(environment --unset=DISPLAY ${runtime_dir} WAYLAND_DISPLAY=not-a-compositor
        QT_QPA_PLATFORM=wayland)
    set(expected "WAYLAND_DISPLAY=not-a-compositor" "Failed to create wl_display")
elseif(CASE STREQUAL "wayland_session_falls_back")
    # Only WAYLAND_DISPLAY is named and it fails; Qt's choice of platforms is
    # passed on as Qt reports it.
    set(environment --unset=DISPLAY --unset=QT_QPA_PLATFORM ${runtime_dir}
        WAYLAND_DISPLAY=no-such-compositor)
    set(expected "piattaforma scelta da Qt" "WAYLAND_DISPLAY=no-such-compositor"
        "no Qt platform plugin could be initialized")
else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()

execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${environment} ${PROGRAM}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 30)
file(REMOVE_RECURSE "${runtime}")

if(NOT status EQUAL 1)
    message(FATAL_ERROR "expected exit status 1, got '${status}'\nstderr:\n${err}")
endif()
string(STRIP "${err}" stripped)
string(FIND "${stripped}" "\n" newline)
if(NOT newline EQUAL -1)
    message(FATAL_ERROR "expected one line on stderr, got:\n${err}")
endif()
foreach(part IN LISTS expected)
    string(FIND "${stripped}" "${part}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "the line lacks '${part}':\n${err}")
    endif()
endforeach()
if(NOT out STREQUAL "")
    message(FATAL_ERROR "unexpected standard output:\n${out}")
endif()
