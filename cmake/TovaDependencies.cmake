# Every third-party library comes from Debian's packages (scripts/setup); each is an imported target here.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET egl glesv2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(SQLCIPHER REQUIRED IMPORTED_TARGET sqlcipher)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)

# tolua++ and lua-cjson ship static archives built for Lua 5.1; they link against LuaJIT's runtime.
find_program(TOLUAPP tolua++5.1 REQUIRED)
find_library(TOLUAPP_LIB NAMES libtolua++5.1.a tolua++5.1 PATHS /usr/lib /usr/lib/x86_64-linux-gnu REQUIRED)
find_library(LUA_CJSON_LIB NAMES liblua5.1-cjson.a PATHS /usr/lib/x86_64-linux-gnu /usr/lib REQUIRED)
find_path(TOLUAPP_INCLUDE tolua++.h REQUIRED)

# A JDK for libtova (JNI) and its JVM harness: jni.h, and from the same JDK javac and libjvm, so the harness's
# classes and VM match. Without one, both are left out.
find_path(TOVA_JNI_INCLUDE jni.h PATHS /usr/lib/jvm/java-17-openjdk-amd64/include /usr/lib/jvm/default-java/include
          NO_DEFAULT_PATH)
if(TOVA_JNI_INCLUDE)
  set(TOVA_JNI_INCLUDE_DIRS ${TOVA_JNI_INCLUDE} ${TOVA_JNI_INCLUDE}/linux)
  get_filename_component(TOVA_JDK_HOME ${TOVA_JNI_INCLUDE} DIRECTORY)
  find_program(TOVA_JAVAC javac PATHS ${TOVA_JDK_HOME}/bin NO_DEFAULT_PATH)
  find_library(TOVA_JVM_LIBRARY jvm PATHS ${TOVA_JDK_HOME}/lib/server NO_DEFAULT_PATH)
else()
  message(STATUS "jni.h not found: libtova (JNI) is not built")
endif()
