#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
#ifdef SONWICK_L
    QApplication::setApplicationName("Sonwick_L");
#else
    QApplication::setApplicationName("Sonwick");
#endif
    return 0;
}
