#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

// Writes bytes into a FIFO once a reader has opened it, from a thread of its own. It gives up
// after a while when no reader comes, so that a reader that never opens the FIFO fails the
// test instead of hanging it.
class FifoWriter
{
public:
    FifoWriter(const QString &path, QByteArray bytes)
        : m_thread([path, bytes = std::move(bytes)] {
              const QByteArray name = QFile::encodeName(path);
              for (int tries = 0; tries < 3000; ++tries) {
                  const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) {
                      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
                      // A pause between the halves: the reader must wait for the rest.
                      const qsizetype half = bytes.size() / 2;
                      (void)!::write(fd, bytes.constData(), size_t(half));
                      std::this_thread::sleep_for(std::chrono::milliseconds(100));
                      (void)!::write(fd, bytes.constData() + half, size_t(bytes.size() - half));
                      ::close(fd);
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {
    }
    ~FifoWriter() { m_thread.join(); }

private:
    std::thread m_thread;
};
