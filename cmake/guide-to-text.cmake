# Turns the Markdown user guide into the plain text file of the release archive, made for
# Notepad on every Windows from 7 on: UTF-8 with a byte-order mark (without one, older Notepad
# reads the file in the ANSI code page) and CRLF line ends (older Notepad shows LF-only text as
# one long line). It reads as plain text, without Markdown's marks: the title stands alone,
# section headings begin with ■, subsection headings with ◆, list items with ・, and code
# spans lose their backticks. Pictures cannot show in plain text, so their lines are left out.
# The quoted texts of the programs, indented by four spaces, stay as they are.
#
#   cmake -DSOURCE=<guide.md> -DTARGET=<guide.txt> -P guide-to-text.cmake

file(READ "${SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")

# A line that holds only a picture, "![caption](file)", goes together with the blank line after
# it. One pass skips a picture that directly follows another, hence the loop.
set(picture_line "(^|\n)!\\[[^\n]*\\]\\([^\n]*\\)\n\n?")
while(text MATCHES "${picture_line}")
  string(REGEX REPLACE "${picture_line}" "\\1" text "${text}")
endwhile()

string(REGEX REPLACE "(^|\n)### " "\\1◆ " text "${text}")
string(REGEX REPLACE "(^|\n)## " "\\1■ " text "${text}")
string(REGEX REPLACE "(^|\n)# " "\\1" text "${text}")
string(REGEX REPLACE "(^|\n)- " "\\1・" text "${text}")
string(REPLACE "`" "" text "${text}")

string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE "${TARGET}" "${byte_order_mark}${text}")
