# Compiler flags shared by every target of the project.
add_library(slidewright_options INTERFACE)
target_compile_options(slidewright_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough)
if(SLIDEWRIGHT_WERROR)
  target_compile_options(slidewright_options INTERFACE -Werror)
endif()
if(SLIDEWRIGHT_SANITIZE)
  target_compile_options(slidewright_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(slidewright_options INTERFACE -fsanitize=address,undefined)
endif()
