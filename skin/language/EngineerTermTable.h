/*
 * Holds the engineer page's fixed labels as a constexpr table of English and Chinese pairs indexed
 * by term number, plus a small value type that picks one column and returns terms by number. The
 * column comes from a locale name. engineerLocaleName chooses the name from the locale variables,
 * engineerColumnForLocale maps it to a column, and fromSystemLocale chains them with the process
 * environment. The table, the constructor, column() and EngineerTerm are all constexpr, so a
 * lookup needs no allocation and can run at compile time. An out-of-range number gives an empty
 * view.
 */
#pragma once

#include <array>
#include <string>
#include <string_view>

// `EngineerTermTable`: the labels of the engineer page, 144 terms in two
// columns, English and simplified Chinese. The column is chosen once at start-up from the system
// locale and is not changed by the language buttons: the Chinese column for a Chinese (PRC) locale
// only (locale id 2052 on Windows, a zh_CN locale name elsewhere), the English one otherwise.
namespace tarvik::skin {

// Lookup compares only with Chinese, so every value other than Chinese reads the english member.
enum class EngineerColumn { English, Chinese };

// One term in both languages, as views of string literals. Literals have static storage, so
// neither the rows nor any view taken from them can dangle. Equal labels appear as separate rows
// because each control has its own number: "Random" at 22 and 29, "(Hex)" at 54 and 56, the mode
// names at 0 and 131. Rows with the same English need not match in Chinese: row 21 and row 110 are
// both "Off" but carry different Chinese texts. Rows 2 and 133 differ in English ("Profile3" and
// "Profile 3") but share one Chinese text.
struct EngineerTermRow
{
    // Returned for any column other than Chinese.
    std::string_view english;
    // size() counts bytes of the literal's encoding, so a Chinese label has more bytes than
    // characters. Size text by the rendered string, not by this count.
    std::string_view chinese;
};

// Term k (0 to 143) is row k.
inline constexpr std::array<EngineerTermRow, 144> kEngineerTerms = {{
    {"Office Mode", "办公模式"},                                      // 0
    {"Gaming Mode", "游戏模式"},                                      // 1
    {"Profile3", "按键模式3"},                                        // 2
    {"Advanced", "高级设置"},                                         // 3
    {"Breathing Light", "灯光控制"},                                  // 4
    {"Macro", "宏定义"},                                              // 5
    {"Update", "在线升级"},                                           // 6
    {"Engineer Mode", "工程模式"},                                    // 7
    {"Load", "加载配置"},                                             // 8
    {"Save", "保存配置"},                                             // 9
    {"Default", "恢复默认值"},                                        // 10
    {"Import Base Macro", "导入普通宏"},                              // 11
    {"Import Fire Macro", "导入压枪宏"},                              // 12
    {"Load Patch Code", "载入Patch Code"},                            // 13
    {"LED Setting", "LED灯参数"},                                     // 14
    {"LED Mode:", "LED灯模式:"},                                      // 15
    {"LED Type:", "LED灯类型:"},                                      // 16
    {"LED Number:", "LED灯数量:"},                                    // 17
    {"RGB LED", "RGB灯"},                                             // 18
    {"Sync LED", "同步灯"},                                           // 19
    {"ZK LED", "智控灯"},                                             // 20
    {"Off", "关灯"},                                                  // 21
    {"Random", "随机变色呼吸"},                                       // 22
    {"Sequence", "依次循环呼吸"},                                     // 23
    {"Fixed", "固定单色呼吸"},                                        // 24
    {"Blend", "混色模式"},                                            // 25
    {"CPI Breath", "CPI颜色呼吸"},                                    // 26
    {"Sync Breath", "同步渐变呼吸"},                                  // 27
    {"Sync No-breath", "同步渐变不呼吸"},                             // 28
    {"Random", "随机变色呼吸"},                                       // 29
    {"Blend", "混色模式"},                                            // 30
    {"Fixed", "固定单色呼吸"},                                        // 31
    {"CPI Breath", "CPI颜色呼吸"},                                    // 32
    {"LED Mode Select", "LED灯模式选择"},                             // 33
    {"CPI", "CPI"},                                                   // 34
    {"CPI Steps:", "CPI段数:"},                                       // 35
    {"Current CPI:", "当前档位:"},                                    // 36
    {"CPI 1:", "CPI 1值:"},                                           // 37
    {"CPI 2:", "CPI 2值:"},                                           // 38
    {"CPI 3:", "CPI 3值:"},                                           // 39
    {"CPI 4:", "CPI 4值:"},                                           // 40
    {"CPI 5:", "CPI 5值:"},                                           // 41
    {"CPI 6:", "CPI 6值:"},                                           // 42
    {"CPI 7:", "CPI 7值:"},                                           // 43
    {"CPI 8:", "CPI 8值:"},                                           // 44
    {"Fire Key", "连击键"},                                           // 45
    {"Fire Key 1:", "连击模式1:"},                                    // 46
    {"Fire Key 2:", "连击模式2:"},                                    // 47
    {"Fire Key 3:", "连击模式3:"},                                    // 48
    {"Repeat", "连击次数"},                                           // 49
    {"Time (*1ms)", "间隔时间(*1ms)"},                                // 50
    {"Continue", "按住持续连发"},                                     // 51
    {"VID/PID/USB Description", "VID/PID/USB字串描述符"},             // 52
    {"VID:", "VID:"},                                                 // 53
    {"(Hex)", "(16进制)"},                                            // 54
    {"PID:", "PID:"},                                                 // 55
    {"(Hex)", "(16进制)"},                                            // 56
    {"USB Description:", "USB字串描述符:"},                           // 57
    {"LED Color", "LED 10种基本灯效颜色设定"},                        // 58
    {"Color1 R:", "颜色1 R:"},                                        // 59
    {"Color1 G:", "颜色1 G:"},                                        // 60
    {"Color1 B:", "颜色1 B:"},                                        // 61
    {"Color2 R:", "颜色2 R:"},                                        // 62
    {"Color2 G:", "颜色2 G:"},                                        // 63
    {"Color2 B:", "颜色2 B:"},                                        // 64
    {"Color3 R:", "颜色3 R:"},                                        // 65
    {"Color3 G:", "颜色3 G:"},                                        // 66
    {"Color3 B:", "颜色3 B:"},                                        // 67
    {"Color4 R:", "颜色4 R:"},                                        // 68
    {"Color4 G:", "颜色4 G:"},                                        // 69
    {"Color4 B:", "颜色4 B:"},                                        // 70
    {"Color5 R:", "颜色5 R:"},                                        // 71
    {"Color5 G:", "颜色5 G:"},                                        // 72
    {"Color5 B:", "颜色5 B:"},                                        // 73
    {"Color6 R:", "颜色6 R:"},                                        // 74
    {"Color6 G:", "颜色6 G:"},                                        // 75
    {"Color6 B:", "颜色6 B:"},                                        // 76
    {"Color7 R:", "颜色7 R:"},                                        // 77
    {"Color7 G:", "颜色7 G:"},                                        // 78
    {"Color7 B:", "颜色7 B:"},                                        // 79
    {"Color8 R:", "颜色8 R:"},                                        // 80
    {"Color8 G:", "颜色8 G:"},                                        // 81
    {"Color8 B:", "颜色8 B:"},                                        // 82
    {"Color9 R:", "颜色9 R:"},                                        // 83
    {"Color9 G:", "颜色9 G:"},                                        // 84
    {"Color9 B:", "颜色9 B:"},                                        // 85
    {"Color10 R:", "颜色10 R:"},                                      // 86
    {"Color10 G:", "颜色10 G:"},                                      // 87
    {"Color10 B:", "颜色10 B:"},                                      // 88
    {"CPI Color", "各档CPI对应颜色设定"},                             // 89
    {"LED Breath", "LED灯呼吸效果"},                                  // 90
    {"LED Lower:", "亮度最小值:"},                                    // 91
    {"LED Upper:", "亮度最大值:"},                                    // 92
    {"Lower Delay:", "全灭时间:"},                                    // 93
    {"Upper Delay:", "全亮时间:"},                                    // 94
    {"Step Delay:", "步进时间:"},                                     // 95
    {"Switch Mouse LED Mode:", "滑鼠灯光切换模式方式:"},              // 96
    {"No", "无"},                                                     // 97
    {"'Back'+'Right Key'", "'后退'+'右键'组合键"},                    // 98
    {"Switch Mouse Gaming Mode:", "滑鼠游戏模式切换方式:"},           // 99
    {"No", "无"},                                                     // 100
    {"Press 'Middle Key'", "长按'中键'"},                             // 101
    {"Press 'CPI Loop'", "长按'CPI循环'"},                            // 102
    {"Press 'CPI +'", "长按'CPI +'"},                                 // 103
    {"Press 'CPI -'", "长按'CPI -'"},                                 // 104
    {"'Back'+'Right Key'", "'后退'+'右键'组合键"},                    // 105
    {"'Forward'+'Right Key'", "'前进'+'右键'组合键"},                 // 106
    {"Enable Gun Key Switch Gaimg Mode", "使能枪键进行游戏模式切换"}, // 107
    {"AIM Key CPI:", "瞄准键CPI值:"},                                 // 108
    {"Button Effect Switch:", "按键闪灯开关:"},                       // 109
    {"Off", "关闭"},                                                  // 110
    {"On", "打开"},                                                   // 111
    {"Office Mode Color:", "办公模式颜色:"},                          // 112
    {"Gaming Mode Color:", "游戏模式颜色:"},                          // 113
    {"Profile 3 Color:", "按键模式3颜色:"},                           // 114
    {"Color 1", "颜色1"},                                             // 115
    {"Color 2", "颜色2"},                                             // 116
    {"Color 3", "颜色3"},                                             // 117
    {"Color 4", "颜色4"},                                             // 118
    {"Color 5", "颜色5"},                                             // 119
    {"Color 6", "颜色6"},                                             // 120
    {"Color 7", "颜色7"},                                             // 121
    {"Color 8", "颜色8"},                                             // 122
    {"Color 9", "颜色9"},                                             // 123
    {"Color 10", "颜色10"},                                           // 124
    {"Fixed Color", "指定颜色"},                                      // 125
    {"USB Report:", "USB回报率:"},                                    // 126
    {"Sensor Rotation:", "Sensor角度:"},                              // 127
    {"Vendor ID:", "厂商编码:"},                                      // 128
    {"Product ID:", "产品编码:"},                                     // 129
    {"Current Profile:", "当前按键模式:"},                            // 130
    {"Office Mode", "办公模式"},                                      // 131
    {"Gaming Mode", "游戏模式"},                                      // 132
    {"Profile 3", "按键模式3"},                                       // 133
    {"Current Profile Color:", "当前按键模式颜色:"},                  // 134
    {"CPI/Profile Test", "CPI/按键模式切换键功能侦测"},               // 135
    {"Profile", "按键模式切换键"},                                    // 136
    {"Fire Key X/Y Offset", "压枪幅度X/Y偏移量"},                     // 137
    {"Fire Key Setting", "枪键参数配置"},                             // 138
    {"Is Left Key in Fire Key:", "枪键是否保留左键:"},                // 139
    {"Fire Key Start:", "枪键起始位置:"},                             // 140
    {"Fire Key Number:", "枪键数量:"},                                // 141
    {"New Fire Key", "新增枪键"},                                     // 142
    {"Delect Fire Key", "删除枪键"},                                  // 143
}};
// kTermCount and EngineerTerm's bound both follow from this size, so adding a term means raising
// 144 in the array type and here together. A brace list with fewer rows than the type still
// compiles and leaves the last rows as empty views.
static_assert(kEngineerTerms.size() == 144);

// The engineer page's font, whichever column is shown.
inline constexpr std::string_view kEngineerFontName = "MS Sans Serif";

// The column for a POSIX locale name such as "zh_CN.UTF-8", "zh_CN", "en_US.UTF-8" or "C": Chinese
// exactly when the language is "zh" and the territory "CN" (Chinese, PRC; letter case, the codeset
// after "." and the modifier after "@" do not matter, "-" may stand for "_", a script such as "Hans"
// may come between). Other Chinese locales (zh_TW, zh_HK, zh_SG, a bare "zh") and "C", "POSIX" or an
// empty name give English, as a Windows locale other than 2052 does.
[[nodiscard]] EngineerColumn engineerColumnForLocale(std::string_view localeName);

// The locale name that decides the column: the first non-empty of LC_ALL, LC_MESSAGES and LANG, in
// that order (POSIX precedence for message texts); an empty text when none is set. Null stands for
// an unset variable.
[[nodiscard]] std::string_view engineerLocaleName(const char* lcAll, const char* lcMessages,
                                                  const char* lang);
// The same, read from this process's environment.
[[nodiscard]] std::string systemLocaleName();

// A one-field value type that keeps no tie to the environment. Once made, its column stays as
// chosen even if the locale variables change later, and copies carry the same column.
class EngineerTermTable
{
public:
    // Held as int so the bound check in EngineerTerm compares without sign conversion. It is 144
    // here.
    static constexpr int kTermCount = static_cast<int>(kEngineerTerms.size());

    // explicit, so an EngineerColumn never turns into a table by implicit conversion. Any column
    // value is accepted without a check, because lookup treats everything but Chinese as English.
    constexpr explicit EngineerTermTable(EngineerColumn column) : m_column(column) {}
    // The table with the column of the system locale (systemLocaleName()).
    [[nodiscard]] static EngineerTermTable fromSystemLocale();

    // The column given at construction. No member changes it afterwards.
    constexpr EngineerColumn column() const { return m_column; }

    // EngineerTerm(k): term k in this table's column; an empty text for k outside 0..143.
    constexpr std::string_view EngineerTerm(int k) const
    {
        // A negative k and k of 144 or more both give a zero-length view, for example k = -1 or k
        // = 144. Callers cannot tell this apart from a row that was left empty.
        if (k < 0 || k >= kTermCount)
            return {};
        // The cast cannot wrap, because the check above has made k non-negative and below the
        // size.
        const EngineerTermRow& row = kEngineerTerms[static_cast<std::size_t>(k)];
        // Example: term 15 in the Chinese column returns row 15's chinese text, and in the English
        // column returns "LED Mode:".
        return m_column == EngineerColumn::Chinese ? row.chinese : row.english;
    }

private:
    // The only state, set once by the constructor.
    EngineerColumn m_column;
};

} // namespace tarvik::skin
