! Writes a file of unformatted sequential records with the compiler's own
! runtime, so that the solver's record writer and reader can be checked
! against it byte for byte.
program records
  implicit none
  character(len=256) :: path
  integer :: i
  integer :: iv(3) = (/ 1, -2, 2147483647 /)
  double precision :: rv(1000)
  call get_command_argument(1, path)
  do i = 1, 1000
    rv(i) = dble(i) / 7.0d0
  end do
  open(10, file=trim(path), form='unformatted', access='sequential', status='replace')
  ! Logicals of the solver's files are 32-bit integers, -1 true and 0 false.
  write(10) 7, 1.5d0, 'ABC   ', -1, 0
  write(10)
  write(10) iv
  write(10) rv
  write(10) 'ELSET '
  close(10)
end program records
