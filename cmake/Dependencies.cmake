# Every dependency comes from Debian's packages (scripts/install-deps.sh).
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base net xml)
find_package(PkgConfig REQUIRED)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto SSL)
find_package(Threads REQUIRED)

# wxWidgets as a target, so that libraries link it like any other.
add_library(ravelto_wx INTERFACE)
target_include_directories(ravelto_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(ravelto_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(ravelto_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(ravelto_wx INTERFACE ${wxWidgets_LIBRARIES})

# cpp-httplib ships as a compiled library; its flags come from pkg-config.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(ravelto_httplib INTERFACE)
target_link_libraries(ravelto_httplib INTERFACE PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
