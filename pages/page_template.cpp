#include "pages/page_template.h"

#include <array>
#include <string_view>

namespace zelvaran {
namespace {

// The head of every page: document type, content security policy, style sheet,
// and the opening of the menu cell. The six Persian CSS comments are kept as
// UTF-8 bytes on purpose: they never show, and the page has always carried
// them that way.
constexpr std::array<std::string_view, 192> kHead = {
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
    "",
    "<html>",
    "<head>",
    "\t<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">",
    // Catalogue text is content, not code: see kContentSecurityPolicy.
    "\t<META HTTP-EQUIV=\"Content-Security-Policy\" CONTENT=\"default-src 'none'; script-src "
    "'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; worker-src 'none'; "
    "form-action 'none'; base-uri 'none'\">",
    "",
    "\t<META NAME=\"Programmer\" CONTENT=\"Zelvaran developers\">",
    "\t<title>Kavandar</title>",
    "</head>",
    "<style type=\"text/css\">",
    "BODY{",
    "\tborder:0px; ",
    "\tpadding:0,0,0,0;",
    "\tmargin:0,0,0,0;",
    "\tFONT-FAMILY:verdana;",
    "\tfont-size:12px;",
    "\tbackground-color:#FFFFFF;",
    "\tdirection:rtl;",
    "\tscrollbar-base-color: white;",
    "\tscrollbar-3dlight-color: 96914f;",
    "\tscrollbar-darkshadow-color: 96914f;",
    "\tscrollbar-highlight-color: white;",
    "\tline-height:23px;",
    "}",
    ".h4{",
    "\tfont-family:tahoma;",
    "\tfont-size:11px;",
    "\tfont-weight:normal;",
    "\tcolor: Navy;",
    "\ttext-decoration:none;",
    "}",
    "",
    "",
    ".h5{",
    "\tfont-family:tahoma;",
    "\tfont-size:12px;",
    "\tfont-weight:normal;",
    "\tcolor: #996633;",
    "\ttext-decoration:none;",
    "\tline-height:22px;",
    "}",
    "",
    "",
    "span.hidden{",
    "\twidth:131px;",
    "\twhite-space:nowrap;",
    "\toverflow:hidden;",
    "}",
    "",
    "",
    ".group",
    "{",
    "\tdirection:rtl;",
    "\ttext-align:justify;",
    "\ttext-align:right;",
    "\tmargin-left: 6px;",
    "\tmargin-right:6px;",
    "",
    "}",
    "",
    "",
    " a",
    "{",
    "\tcolor: #4a2923;",
    "\ttext-decoration:none",
    "\t",
    "}",
    "",
    "a.subMenu{",
    "\tfont-weight:Bold;",
    "}",
    ".verse",
    "{",
    "\tdirection:rtl;",
    "\ttext-align:right;",
    "\tmargin-left:10%;",
    "\tmargin-right:10%;",
    "\twidth:80%;",
    "}",
    ".translate",
    "{",
    "\ttext-align:right;",
    "\tdirection:rtl;",
    "\tmargin-right:10%;",
    "\tmargin-left:10%;",
    "\twidth:80%;",
    "}",
    "",
    "",
    "/* عنوان بخش      */",
    ".thisTitle",
    "{",
    "\tdirection:rtl;",
    "\ttext-align:justify;",
    "\tmargin-left: 6px;",
    "\tmargin-right:6px;",
    "\tmargin-top:10px;",
    "\tfont-family:Arial, Helvetica, sans-serif;",
    "\tfont-weight:bold;",
    "\tfont-size:11pt;",
    "\tcolor:#F00;",
    "}",
    "",
    "/* متن عربی      */",
    ".row_text",
    "{",
    "\tdirection:rtl;",
    "\ttext-align:justify;",
    "\tmargin-left: 6px;",
    "\tmargin-right:6px;",
    "\tmargin-top:10px;",
    "\tfont-family:Arial, Helvetica, sans-serif;",
    "\tfont-weight:bold;",
    "\tfont-size:11pt;",
    "\tcolor:#093;",
    "\tline-height:23px;",
    "}",
    "/* متن فارسی / ترجمه      */",
    ".row_translate",
    "{",
    "\tdirection:rtl;",
    "\ttext-align:justify;",
    "\tmargin-left: 6px;",
    "\tmargin-right:6px;",
    "\tmargin-top:10px;",
    "\tfont-family:Arial, Helvetica, sans-serif;",
    "\tfont-weight:bold;",
    "\tfont-size:11pt;",
    "\tcolor:#006;",
    "}",
    "",
    "/* مربوط به آن بخش از متنهای فارسی که عربی ندارند  / در ابتدا     */",
    ".translate_small",
    "{",
    "\tdirection:rtl;",
    "\ttext-align:justify;",
    "\tmargin-left: 6px;",
    "\tmargin-right:6px;",
    "\tmargin-top:10px;",
    "\tfont-family:Arial, Helvetica, sans-serif;",
    "\tfont-weight:bold;",
    "\tfont-size:11pt;",
    "\tcolor:#117685;",
    "}",
    ".translate_larg",
    "{",
    "\tdirection:rtl;",
    "\ttext-align:justify;",
    "\tmargin-left: 6px;",
    "\tmargin-right:6px;",
    "\tmargin-top:10px;",
    "\tfont-family:Arial, Helvetica, sans-serif;",
    "\tfont-weight:bold;",
    "\tfont-size:11pt;",
    "\tcolor:#117685;",
    "}",
    "/* مربوط به آن بخش از متنهای فارسی که عربی ندارند  / در اواسط     */",
    ".only_translate",
    "{",
    "\tdirection:rtl;",
    "\ttext-align:justify;",
    "\tmargin-left: 6px;",
    "\tmargin-right:6px;",
    "\tmargin-top:10px;",
    "\tfont-family:Arial, Helvetica, sans-serif;",
    "\tfont-weight:bold;",
    "\tfont-size:11pt;",
    "\tcolor:#117685;",
    "}",
    "",
    "/* پاورقی */",
    ".feuilleton",
    "{",
    "\tdirection:rtl;",
    "\ttext-align:justify;",
    "\tmargin-left: 6px;",
    "\tmargin-right:6px;",
    "\tmargin-top:10px;",
    "\tfont-family:tahoma;",
    "\tfont-size:9pt;",
    "\tcolor:#666;",
    "}",
    "",
    "",
    "</style>\t",
    "",
    "<body id=\"myBody\">",
    "<!-----------------------------Menu----------------------------------------------->",
    "<table border=\"0\" align=\"right\" dir=\"rtl\" width=\"100%\" height=\"100%\" "
    "cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse: collapse\">",
    "\t<tr>",
    "\t\t<td valign=\"top\" width=\"151px\" bgcolor=\"#faf3d6\">",
};

// Closes the menu cell and adds the content cell "page_content" and the pager
// cell "google", both empty.
constexpr std::array<std::string_view, 10> kTail = {
    "\t\t</td>",
    "\t\t<td width=\"810px\" height=\"100%\" valign=\"top\" style=\"padding-right:7px;\" "
    "id=\"page_content\"></td>",
    "\t</tr>",
    "\t<tr>",
    "\t\t<td bgcolor=\"#faf3d6\">&nbsp;</td>",
    "\t\t<td align=\"center\" id=\"google\"></td>",
    "\t</tr>",
    "</table>",
    "</body>",
    "</html>",
};

template <std::size_t N>
std::string joinLines(const std::array<std::string_view, N>& lines) {
  std::string text;
  for (std::string_view line : lines) {
    text.append(line);
    text.append("\r\n");
  }
  return text;
}

}  // namespace

std::string_view contentSecurityPolicyLine() { return kHead[5]; }

std::string_view filePagePolicyLine() {
  return "\t<META HTTP-EQUIV=\"Content-Security-Policy\" CONTENT=\"default-src 'none'; script-src "
         "file:; style-src file: 'unsafe-inline'; img-src file: data:; worker-src 'none'; "
         "form-action 'none'; base-uri 'none'\">";
}

const std::string& templateHead() {
  static const std::string text = joinLines(kHead);
  return text;
}

const std::string& templateTail() {
  static const std::string text = joinLines(kTail);
  return text;
}

}  // namespace zelvaran
