# Small ARM images that misbehave, for the program's fault report: each is
# linked with the loader's flash-and-RAM layout of tests/core/images.
find_program(ARM_GCC arm-none-eabi-gcc REQUIRED)

set(fault_image_dir ${CMAKE_CURRENT_BINARY_DIR}/fault_images)
set(fault_image_src ${CMAKE_CURRENT_SOURCE_DIR}/program/images)
set(fault_images stuck_in_abort jump_to_unmapped erased_flash thumb_spinning spin_at_reset)
set(fault_image_files)
foreach(image ${fault_images})
    add_custom_command(
        OUTPUT ${fault_image_dir}/${image}.elf
        COMMAND ${CMAKE_COMMAND} -E make_directory ${fault_image_dir}
        COMMAND ${ARM_GCC} -mcpu=arm7tdmi-s -marm -nostdlib -nostartfiles -I ${fault_image_src}
                -T ${CMAKE_CURRENT_SOURCE_DIR}/core/images/tiny.ld ${fault_image_src}/${image}.S
                -o ${fault_image_dir}/${image}.elf
        DEPENDS ${fault_image_src}/${image}.S ${fault_image_src}/fault_vectors.inc
                ${CMAKE_CURRENT_SOURCE_DIR}/core/images/tiny.ld
        COMMENT "Linking the fault image ${image}")
    list(APPEND fault_image_files ${fault_image_dir}/${image}.elf)
endforeach()
add_custom_target(fault_test_images DEPENDS ${fault_image_files})
